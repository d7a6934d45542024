/*
 * Builds a reply handler that parses a body into a record and stores it in a caller's optional
 * field.
 */
#pragma once
#include "api/records_json.h"

namespace app {

template <typename R>
NetRequest::ReplyHandler NetRequest::StoreReply(std::optional<R>& field, std::function<void()> callback) {
    // The field is captured by reference, so it must outlive the request.
    return [&field, callback = std::move(callback)](const std::string& body) {
        auto record = api::ParseRecord<R>(body);
        if (!record) return false;
        field = std::move(*record);
        if (callback) callback();
        return true;
    };
}

}  // namespace app
