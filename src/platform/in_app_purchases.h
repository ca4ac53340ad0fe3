// The store's in-app purchases: a product is asked for by its identifier, and the store answers
// once, later or inside the call, whether it was bought.
#pragma once

#include <functional>
#include <string_view>

namespace Tessel::Platform {

enum class PurchaseResult {
    Purchased, // paid for: the game hands the product out now
    Cancelled, // the player changed their mind; nothing was paid
    Failed,    // the store could not sell it; nothing was paid
};

class InAppPurchases {
public:
    using Callback = std::function<void(PurchaseResult result)>;

    virtual ~InAppPurchases() = default;

    // Asks the store for the product; `onFinished` is called exactly once with the outcome.
    virtual void Purchase(std::string_view productId, Callback onFinished) = 0;
};

} // namespace Tessel::Platform
