#pragma once

#include "cli/CliSupport.h"
#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"
#include "quantity/VolumeMethod.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the quantity commands share: FILE --section ID [--chainage C]
// [--executed] read from the arguments, the project opened as a document, as
// the program opens it, the section made current (which asks for a
// resynchronisation of its quantity chainages, as selecting a section in the
// program does) and the design profile loaded; the engines' messages go to
// standard error. The commands work through the document, as the program's
// windows do.
class CliQuantitySession {
public:
    enum class Chainage { None, Optional, Required };
    // What a command takes beyond FILE --section ID: more positional
    // arguments after FILE, and options of its own.
    struct MoreArguments {
        int positionals = 0;
        QStringList valueOptions;
        QStringList flags;
    };

    // Returns kExitOk when the session is ready, otherwise the exit status
    // (the reason already printed).
    int open(const QStringList& args, const QString& usage, Chainage chainage, bool executedOption);
    int open(const QStringList& args, const QString& usage, Chainage chainage, bool executedOption,
             const MoreArguments& more);
    // The arguments as parsed by open: positional()[0] is FILE.
    const CliOptions& options() const { return m_options; }

    ProjectDocument& document() { return m_document; }
    ProjectSession& session() { return m_document.session(); }
    QuantityEngine& quantity() { return m_document.engines()->quantityEngine(); }
    DesignEngine& design() { return m_document.engines()->designEngine(); }
    StderrErrorSink& errors() { return m_errors; }
    // The volume method of --method, or the project's without it; none
    // (the reason and usage printed) for an unknown name or a project that
    // cannot be read.
    std::optional<VolumeMethod> volumeMethod(const QString& usage);
    // The chainage given with --chainage, if any.
    std::optional<float> chainage() const { return m_chainage; }

    // The cross-section and areas of the chainage into section, as the area
    // calculation computes them (its areas stored), for a command that
    // requires --chainage. The exit status: kExitOk, or with the reason
    // printed databaseFailure's.
    int computeChainage(CrossSection& section);

    // kExitProblems when any message went to standard error during the work
    // (failed formulas are listed there first), else kExitOk.
    int finish();

private:
    CliOptions m_options;
    StderrErrorSink m_errors;
    // Its engines report to m_errors, so it is declared after it.
    ProjectDocument m_document;
    std::optional<float> m_chainage;
};

// A number as orvelta-cli prints it: fixed decimals, "." as decimal point,
// no grouping, no "-" before a zero.
QString cliNumber(double value, int decimals);
