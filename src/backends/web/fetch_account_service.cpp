#include "backends/web/fetch_account_service.h"

#include <cstdlib>
#include <emscripten.h>
#include <string>
#include <utility>

namespace Tessel::Platform::Web {

namespace {

// clang-format off
EM_JS(void, WebAccountPost, (int request, const char* path, const char* body), {
    Module.web.accounts.post(request, UTF8ToString(path), UTF8ToString(body));
});
// The next answered request: its number, the answer's status (0 when the exchange failed) and
// its body or the failure's text, which the caller frees; nothing when none is waiting.
EM_JS(char*, WebAccountTake, (int* request, int* status), {
    const answer = Module.web.accounts.take();
    if (!answer) {
        return 0;
    }
    HEAP32[request >> 2] = answer.request;
    HEAP32[status >> 2] = answer.status;
    return Module.web.toHeap(answer.text);
});
// clang-format on

} // namespace

void FetchAccountService::Post(std::string_view path, std::string body, Deliver deliver) {
    const int request = ++lastRequest_;
    waiting_.emplace(request, std::move(deliver));
    const std::string target(path);
    WebAccountPost(request, target.c_str(), body.c_str());
}

int FetchAccountService::Poll() {
    int ran = 0;
    int request = 0;
    int status = 0;
    while (char* text = WebAccountTake(&request, &status)) {
        std::string taken(text);
        std::free(text);
        const auto found = waiting_.find(request);
        if (found == waiting_.end()) {
            continue;
        }
        Deliver deliver = std::move(found->second);
        waiting_.erase(found);
        if (status == 0) {
            deliver(RemoteAccounts::Exchanged(std::move(taken)));
        } else {
            deliver(RemoteAccounts::Exchanged(
                RemoteAccounts::HttpAnswer{static_cast<unsigned>(status), std::move(taken)}));
        }
        ++ran;
    }
    return ran;
}

} // namespace Tessel::Platform::Web
