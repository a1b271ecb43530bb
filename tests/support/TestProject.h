#pragma once

#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/Database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ProjectDocument;

// A temporary XDG_CONFIG_HOME with a credentials file, so that no test
// touches the user's settings or password. Create one before anything reads
// settings or credentials; it stays for the life of the test executable.
class TestEnvironment {
public:
    static const QString& configHome();
    static QString password() { return QStringLiteral("Test-Pw-42"); }
    // A folder for project files, emptied at exit.
    static QString tempPath(const QString& name);
};

// A project database in a temporary folder: the empty schema, optionally
// the sample project, and any fixture SQL on top.
class TestProject {
public:
    explicit TestProject(bool sample = false, const QString& fixtureSql = QString());
    Database& db() { return m_db; }
    const QString& path() const { return m_path; }
    // Runs several statements separated by ";" (fixture SQL text).
    void run(const QString& sql);

private:
    QString m_path;
    Database m_db;
};

// Opens the project's file as the document's database, as the program opens
// a project (its engines reporting to errors), loads the design profile and
// makes the section current, its quantity chainages to be resynchronised as
// after choosing it. Ends the test program when that fails.
void openDocument(ProjectDocument& document, const TestProject& project, ErrorSink& errors, qint32 section = 1);

// Records showError messages.
class RecordingErrorSink : public ErrorSink {
public:
    void showError(const QString& message) override { messages << message; }
    void clearMessages() override
    {
        messages.clear();
        ++clears;
    }
    QStringList messages;
    int clears = 0;
};

// Answers message and input boxes from a script, and records what was asked.
class ScriptedPrompt : public Prompt {
public:
    QList<Answer> answers;   // next answers to message boxes (Ok when empty)
    QStringList inputs;      // next answers to input boxes ("" = cancel when empty)
    QStringList asked;       // texts of every box shown, in order
    QStringList titles;
    QList<Icon> icons;

    Answer message(const QString& text, const QString& title, Icon icon, Buttons) override
    {
        asked << text;
        titles << title;
        icons << icon;
        return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
    }
    QString input(const QString& text, const QString& title, const QString&) override
    {
        asked << text;
        titles << title;
        icons << Icon::None;
        return inputs.isEmpty() ? QString() : inputs.takeFirst();
    }
};
