/*
 * Records each request, then answers its callback, if one is given, before the call returns.
 */
#include "backends/local_store/local_in_app_purchases.h"

namespace Tessel::Platform::LocalStore {

void LocalInAppPurchases::Purchase(std::string_view productId, Callback onFinished) {
    requests_.emplace_back(productId);
    if (onFinished) {
        onFinished(result);
    }
}

} // namespace Tessel::Platform::LocalStore
