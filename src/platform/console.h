// The process's standard streams, as the failure stop needs them.
#pragma once

#include <string_view>

namespace vren {

class Console {
public:
    virtual ~Console() = default;
    virtual void writeOutput(std::string_view text) = 0;
    // Standard error: what a failure line cannot say (which file failed).
    virtual void writeError(std::string_view text) = 0;
    // Neither standard input nor standard output is redirected away from a
    // terminal: only then does a failure wait for a key.
    virtual bool interactive() const = 0;
    // The failure's "Hit any key" prompt and its line ends: standard output
    // as any text, unless the display shows it where the key is typed and
    // standard output would show it only after the wait.
    virtual void writePrompt(std::string_view text) { writeOutput(text); }
    virtual void pauseBriefly() = 0;
};

class StandardConsole final : public Console {
public:
    void writeOutput(std::string_view text) override;
    void writeError(std::string_view text) override;
    bool interactive() const override;
    void pauseBriefly() override;
};

// A console that writes nothing and never waits: for runs that only read
// what a run would do (the drive check, fuzzing).
class SilentConsole final : public Console {
public:
    void writeOutput(std::string_view) override {}
    void writeError(std::string_view) override {}
    bool interactive() const override { return false; }
    void pauseBriefly() override {}
};

}  // namespace vren
