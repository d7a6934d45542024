// The last good reply of each list the main scene needs (the content list, news, extensions,
// maps, a point's courses and record, the learning records, a panorama course's stage records),
// kept in the app's data folder so that a pupil can go on learning where the network is gone.
//
//   DATA/lists/OWNER/NAME.json   {"owner": the owner, "list": NAME, "reply": the reply's body}
//
// OWNER is the SHA-256 of the pupil's owner (the one the outbox knows: an account as a digest,
// or a sign-on session; never a token), so one pupil's lists are never read for another. Every
// file is written as the outbox writes its files (temporary file, flush, rename); a reply is read
// back through the same handler a fresh reply goes through, so it passes the same checks.
#pragma once
#include <optional>
#include <string>

namespace app {

class ListCache {
  public:
    // `folder` is the data folder's "lists" folder.
    explicit ListCache(std::string folder) : folder_(std::move(folder)) {}

    // Keeps the reply of the list for the owner; false (logged) when it could not be written,
    // when the owner is empty (nobody signed in) or the name is not a list name.
    bool Keep(const std::string& owner, const std::string& list, const std::string& reply);
    // The kept reply of the owner's list; nothing when there is none or its file is not one
    // this cache wrote for that owner and list.
    std::optional<std::string> Find(const std::string& owner, const std::string& list) const;

    // A list name: lowercase letters, digits and "-", as the requests make them ("maps",
    // "points-12").
    static bool IsListName(const std::string& list);

  private:
    std::string PathOf(const std::string& owner, const std::string& list) const;
    std::string folder_;
};

// Whether a reply is one to keep: a JSON object whose "result", where it has one, is "success".
bool IsGoodListReply(const std::string& reply);

}  // namespace app
