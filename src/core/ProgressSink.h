#pragma once

#include <QString>

// The progress window as the core drives it: show, setProperties with the
// task's caption and step count, updateValue as the work advances, close.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void show() = 0;
    virtual void setProperties(const QString& caption, int maximum, bool showBar) = 0;
    virtual void updateValue(int value) = 0;
    virtual void close() = 0;
    // Lets the user interface repaint once per step of a long loop.
    virtual void processEvents() {}
};

// A sink that shows nothing (command-line runs without progress).
class NullProgress : public ProgressSink {
public:
    void show() override {}
    void setProperties(const QString&, int, bool) override {}
    void updateValue(int) override {}
    void close() override {}
};
