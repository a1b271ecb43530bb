#pragma once

#include <QString>

// Where the core sends the messages that the error list window collects
// (showError). The error list window implements it in the program,
// orvelta-cli writes to standard error, tests record the messages.
class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void showError(const QString& message) = 0;
};
