#pragma once

#include "CommandRunner.h"

// Runs commands as child processes found on PATH, each allowed a bounded time.
class ProcessCommandRunner : public CommandRunner {
public:
    explicit ProcessCommandRunner(int timeoutMilliseconds = 10000) : timeoutMilliseconds_(timeoutMilliseconds)
    {
    }

    CommandOutput run(const QString& program, const QStringList& arguments) override;

private:
    int timeoutMilliseconds_;
};
