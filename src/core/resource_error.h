// The one error that loading a resource raises. It carries every problem found in the resource,
// each naming the resource and the place in it, so that a level designer can mend them all at once.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class ResourceError : public std::runtime_error {
public:
    // `what()` is the problems, one a line.
    explicit ResourceError(std::vector<std::string> problems);

    std::vector<std::string> problems; // each "Resource: place: what is wrong"
};

// Collects the problems found while reading one resource.
class ResourceProblems {
public:
    explicit ResourceProblems(std::string_view resourceName);

    // An empty place stands for the resource as a whole.
    void Add(std::string_view place, std::string_view what);
    // Throws a ResourceError with every problem recorded, if there is any.
    void ThrowIfAny() const;

private:
    std::string resourceName_;
    std::vector<std::string> problems_;
};

} // namespace Tessel::Core
