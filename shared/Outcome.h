// What an operation that can fail gives back: success, or a message for the
// user that says what failed. An operation that also gives a value returns a
// struct holding an Outcome beside the value.
#pragma once

#include <string>
#include <utility>

namespace lorvane {

class [[nodiscard]] Outcome {
public:
    // Success.
    Outcome() = default;
    // A failure; message is what the user is told (never empty).
    static Outcome Failure(std::string message) {
        Outcome outcome;
        outcome.failed_ = true;
        outcome.message_ = message.empty() ? std::string("failed") : std::move(message);
        return outcome;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& message() const { return message_; }

    bool operator==(const Outcome&) const = default;

private:
    bool failed_ = false;
    std::string message_;
};

}  // namespace lorvane
