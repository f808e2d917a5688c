#pragma once
// Which kolvat-batch wrote a batch folder, as its batch.state records it,
// and whether this one may resume or merge it. A folder is read by the
// major version that wrote it, whatever the minor and patch: a change that
// would make a folder unreadable raises the major version. A refusal names
// both versions, so that a user knows which kolvat-batch finishes the batch.

#include <optional>
#include <string>
#include <string_view>

namespace kolvat::batch {

// The major version of "MAJOR.MINOR.PATCH" (digits only), or nothing.
std::optional<int> major_of(std::string_view version);

// Why this kolvat-batch does not read a folder whose batch.state is
// `stored`, or nothing. A state that is no state at all (empty, cut short)
// is left to the state's own checks, which name it damaged.
std::optional<std::string> writer_refusal(const std::string& stored);

}  // namespace kolvat::batch
