// The one error that loading a resource raises. It carries every problem found in the resource,
// each naming the resource and the place in it, so that a level designer can mend them all at once.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class ResourceError : public std::runtime_error {
public:
    // `what()` is the problems, one a line.
    explicit ResourceError(std::vector<std::string> problems);

    // Each "Resource: place: what is wrong"; past the first ResourceProblems::MAX_KEPT, one line
    // "... and N more problems".
    std::vector<std::string> problems;
};

// Collects the problems found while reading one resource. A hostile text can hold a problem in
// every few characters, so only the first ones are kept and the rest are counted.
class ResourceProblems {
public:
    static constexpr std::size_t MAX_KEPT = 100;

    explicit ResourceProblems(std::string_view resourceName);

    // An empty place stands for the resource as a whole.
    void Add(std::string_view place, std::string_view what);
    bool IsEmpty() const { return count_ == 0; }
    // Whether a further problem would only be counted, so that its text need not be put together.
    bool IsFull() const { return count_ >= MAX_KEPT; }
    // The first problem recorded, as "Resource: place: what is wrong"; empty when there is none.
    std::string First() const { return problems_.empty() ? std::string() : problems_.front(); }
    // Throws a ResourceError with the problems recorded, if there is any.
    void ThrowIfAny() const;

private:
    std::string resourceName_;
    std::vector<std::string> problems_; // the first MAX_KEPT
    std::size_t count_ = 0;             // kept or not
};

} // namespace Tessel::Core
