// The room connections that were given frames during one turn of the server's loop. The loop
// starts their writes only after it has run every handler that was ready, so that the frames one
// turn makes for a connection (a move and the hand-over that follows it) are written together
// and wake their reader once, instead of each frame waking it on its own.
#pragma once

#include <memory>
#include <vector>

namespace Tessel::Server {

// A connection that writes what was queued for it when the turn ends.
class BatchedWriter {
public:
    virtual void StartWriting() = 0;

protected:
    ~BatchedWriter() = default;
};

class OutgoingBatch {
public:
    // Adds a writer for the end of this turn; a writer asks once a turn.
    void Add(std::weak_ptr<BatchedWriter> writer) { waiting_.push_back(std::move(writer)); }

    // Starts the writes of every writer added since the last call that still lives, in the order
    // they were added. A writer may add itself again while it starts.
    void StartAll() {
        starting_.swap(waiting_);
        for (const std::weak_ptr<BatchedWriter>& entry : starting_) {
            if (const std::shared_ptr<BatchedWriter> writer = entry.lock()) {
                writer->StartWriting();
            }
        }
        starting_.clear();
    }

private:
    std::vector<std::weak_ptr<BatchedWriter>> waiting_;
    std::vector<std::weak_ptr<BatchedWriter>> starting_;
};

} // namespace Tessel::Server
