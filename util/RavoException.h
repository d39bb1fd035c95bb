#pragma once

// The module's exception for failures that carry a host status code.

#include <cstdint>
#include <exception>
#include <string>

namespace ravo::exception {

// The module's exception for failures that carry a host status code of their own.
class RavoException : public std::exception {
public:
    explicit RavoException(const std::string& text);
    explicit RavoException(const char* text);
    RavoException(std::uint32_t code, const std::string& text);
    RavoException(std::uint32_t code, const char* text);
    RavoException(const RavoException& other) = default;
    RavoException& operator=(const RavoException& other) = default;
    ~RavoException() override;

    const char* what() const noexcept override;
    std::uint32_t getCode() const noexcept { return code_; }
    const std::string& getText() const noexcept { return text_; }

private:
    std::uint32_t code_;
    std::string text_;
};

}  // namespace ravo::exception
