#pragma once

#include <QString>

// The progress window as the core drives it: show, SetProperties with the
// task's caption and step count, UpdateValue as the work advances, close.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void show() = 0;
    virtual void SetProperties(const QString& sCaption, int iMax, bool bnSP) = 0;
    virtual void UpdateValue(int iVal) = 0;
    virtual void close() = 0;
    // Lets the user interface repaint once per step of a long loop.
    virtual void processEvents() {}
};

// A sink that shows nothing (command-line runs without progress).
class NullProgress : public ProgressSink {
public:
    void show() override {}
    void SetProperties(const QString&, int, bool) override {}
    void UpdateValue(int) override {}
    void close() override {}
};
