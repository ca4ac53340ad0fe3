#include "core/resource_error.h"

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

ResourceError::ResourceError(std::vector<std::string> problemList)
    : std::runtime_error(JoinLines(problemList)), problems(std::move(problemList)) {}

ResourceProblems::ResourceProblems(std::string_view resourceName) : resourceName_(resourceName) {}

void ResourceProblems::Add(std::string_view place, std::string_view what) {
    std::string problem = resourceName_ + ": ";
    if (!place.empty()) {
        problem.append(place).append(": ");
    }
    problem.append(what);
    problems_.push_back(std::move(problem));
}

void ResourceProblems::ThrowIfAny() const {
    if (!problems_.empty()) {
        throw ResourceError(problems_);
    }
}

} // namespace Tessel::Core
