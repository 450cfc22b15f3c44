/*
 * Turns a cell's text into a number and throws when the text is not wholly one, so a misread
 * column is not taken for zero.
 */
#include "server/SqlSession.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace zintor::server {

int64_t SqlRows::Int(int row, int column) const {
    const std::string& text = Text(row, column);
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text stops strtoll at its terminator too, hence its own test; errno catches values
    // beyond 64 bits.
    if (text.empty() || *end != '\0' || errno != 0) {
        throw std::runtime_error("the database answered \"" + text.substr(0, 32) + "\" for a whole number");
    }
    return value;
}

double SqlRows::Real(int row, int column) const {
    const std::string& text = Text(row, column);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        throw std::runtime_error("the database answered \"" + text.substr(0, 32) + "\" for a number");
    }
    return value;
}

} // namespace zintor::server
