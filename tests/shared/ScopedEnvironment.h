// One environment variable set (or unset, with std::nullopt) for a scope; the
// destructor puts back the value it had before, or unsets it if it had none.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace lorvane::testing {

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Put(value);
    }
    ~ScopedEnvironment() { Put(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Put(const std::optional<std::string>& value) const {
        if (value) ::setenv(name_.c_str(), value->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace lorvane::testing
