#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace base {

// The one error type that file, folder and document operations raise. Its message is shown to the
// user as it stands, so it is kept in UTF-16 like every other text of the program.
class Error : public std::exception {
public:
    explicit Error(std::u16string message);

    const std::u16string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// CR LF, "[", the path, "]": the tail that many messages carry.
std::u16string PathSuffix(std::u16string_view path);

} // namespace base
