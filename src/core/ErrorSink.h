#pragma once

#include <QString>

// Where the core sends the messages that the error list window collects
// (showError). The error list window implements it in the program,
// orvelta-cli writes to standard error, tests record the messages.
class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void showError(const QString& message) = 0;
    // Discards the messages collected so far, where they are kept (the error
    // list window closes); nothing for a sink that keeps none.
    virtual void clearMessages() {}
};
