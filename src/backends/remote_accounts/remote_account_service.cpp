/*
 * Hands account calls to a worker thread and brings their outcomes back through two queues. Post()
 * appends to waiting_; Work() takes the front job, makes the exchange and puts the bound
 * continuation in answered_, which Poll() empties on its caller's thread. Both queues and
 * stopping_ are guarded by mutex_, which is held neither during an exchange nor while a
 * continuation runs.
 */
#include "backends/remote_accounts/remote_account_service.h"

#include <utility>

namespace Tessel::Platform::RemoteAccounts {

RemoteAccountService::Created RemoteAccountService::Create(AccountServerAddress address) {
    Created created;
    AccountHttpClient::Created client = AccountHttpClient::Create(std::move(address));
    if (!client.client) {
        created.error = std::move(client.error);
        return created;
    }
    created.service =
        std::unique_ptr<RemoteAccountService>(new RemoteAccountService(std::move(client.client)));
    return created;
}

// The thread starts here and uses the queues, mutex and condition at once, so worker_ must stay
// the last member declared.
RemoteAccountService::RemoteAccountService(std::unique_ptr<AccountHttpClient> client)
    : client_(std::move(client)), worker_([this] { Work(); }) {}

RemoteAccountService::~RemoteAccountService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

int RemoteAccountService::Poll() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out releases the mutex before the continuations run, so one of them
        // can make a new call, whose Post() takes the same mutex.
        ready.swap(answered_);
    }
    for (const auto& deliver : ready) {
        deliver();
    }
    return static_cast<int>(ready.size());
}

void RemoteAccountService::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopping is tested before the queue is looked at, so jobs still waiting are not
            // sent.
            if (stopping_) {
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        auto exchanged = client_->Post(job.path, job.body);
        std::lock_guard lock(mutex_);
        answered_.push_back([deliver = std::move(job.deliver), exchanged = std::move(exchanged)] {
            deliver(exchanged);
        });
    }
}

void RemoteAccountService::Post(std::string_view path, std::string body, Deliver deliver) {
    {
        std::lock_guard lock(mutex_);
        // Only the view of the path is kept, so its characters must live until the worker has sent
        // the job; the body is owned.
        waiting_.push_back(Job{path, std::move(body), std::move(deliver)});
    }
    wake_.notify_one();
}

} // namespace Tessel::Platform::RemoteAccounts
