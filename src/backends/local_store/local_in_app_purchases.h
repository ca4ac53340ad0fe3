// A stand-in for the store's in-app purchases, for a game that has no payment service: LOCAL
// ONLY, NOTHING IS CHARGED. Every purchase is answered inside the call with the result set here,
// Purchased unless told otherwise, so that the coin shop can be played and tested; a real store
// implementation replaces it before any money is involved.
#pragma once

#include "platform/in_app_purchases.h"

#include <string>
#include <vector>

namespace Tessel::Platform::LocalStore {

class LocalInAppPurchases final : public InAppPurchases {
public:
    // What every later purchase answers.
    PurchaseResult result = PurchaseResult::Purchased;

    void Purchase(std::string_view productId, Callback onFinished) override;

    // Every product asked for, in order.
    const std::vector<std::string>& Requests() const { return requests_; }

private:
    std::vector<std::string> requests_;
};

} // namespace Tessel::Platform::LocalStore
