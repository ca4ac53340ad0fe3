/*
 * Gathers problems as lines of text and throws them together: Add is called while reading goes on,
 * ThrowIfAny at the end.
 */
#include "core/resource_error.h"

#include <utility>

namespace Tessel::Core {

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

} // namespace

// The base is initialised before the member, so the lines are joined before the list is moved
// away.
ResourceError::ResourceError(std::vector<std::string> problemList)
    : std::runtime_error(JoinLines(problemList)), problems(std::move(problemList)) {}

ResourceProblems::ResourceProblems(std::string_view resourceName) : resourceName_(resourceName) {}

void ResourceProblems::Add(std::string_view place, std::string_view what) {
    // The count rises even when the text is dropped, which lets ThrowIfAny work out the remainder.
    if (count_++ >= MAX_KEPT) {
        return;
    }
    std::string problem = resourceName_ + ": ";
    if (!place.empty()) {
        problem.append(place).append(": ");
    }
    problem.append(what);
    problems_.push_back(std::move(problem));
}

void ResourceProblems::ThrowIfAny() const {
    if (count_ == 0) {
        return;
    }
    std::vector<std::string> lines = problems_;
    // With 103 problems 100 are kept and the last line reads "... and 3 more problems".
    if (const std::size_t more = count_ - problems_.size(); more > 0) {
        lines.push_back("... and " + std::to_string(more) +
                        (more == 1 ? " more problem" : " more problems"));
    }
    throw ResourceError(std::move(lines));
}

} // namespace Tessel::Core
