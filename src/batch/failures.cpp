/*
 * Joins the path and the reason into one message, an error number being put into words by
 * strerror.
 */
#include "batch/failures.hpp"

#include <cstring>

namespace kolvat::batch {

FileError::FileError(const std::string& path, int error_number)
    : std::runtime_error(path + ": " + std::strerror(error_number)) {}

FileError::FileError(const std::string& path, const std::string& what)
    : std::runtime_error(path + ": " + what) {}

}  // namespace kolvat::batch
