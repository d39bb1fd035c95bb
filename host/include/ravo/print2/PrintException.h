#pragma once

// The print engine's exception: a German message with the source file name
// (without directory and extension) and the line of the throw. The engine
// throws it for templates it cannot interpret and for failures while it
// renders; print classes throw it (or a type derived from it) to stop a
// document.

#include <exception>
#include <string>

namespace ravo::print2 {

class PrintException : public std::exception {
public:
    PrintException(const std::string& message, const std::string& file, int line);
    ~PrintException() override = default;                         // 0
    [[nodiscard]] const char* what() const noexcept override;     // 1: the message
    [[nodiscard]] virtual const std::string& getMessage() const;  // 2
    // 3: the message followed by " [" file ":" line "]".
    [[nodiscard]] virtual std::string getExceptionStack() const;
    // 4: replaces message and source location.
    virtual void initMessage(const std::string& message, const std::string& file, int line);

    [[nodiscard]] const std::string& getFile() const { return file_; }
    [[nodiscard]] int getLine() const { return line_; }

private:
    std::string message_;
    std::string file_;
    int line_ = 0;
};

}  // namespace ravo::print2
