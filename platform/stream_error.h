#pragma once

#include <stdexcept>
#include <string>

// Raised by the in-memory streams when a buffer cannot be had or an access is impossible.
class EStreamError : public std::runtime_error {
public:
    explicit EStreamError(const std::string& message) : std::runtime_error(message) {}
};
