// The pupils a teacher sees: the list, adding, suspending, new passwords and sign-in cards.
#include "server/accounts.h"
#include "server/teacher/api_json.h"
#include "server/teacher/pupil_admin.h"
#include "server/teacher/qr_code.h"
#include "server/teacher/refusal.h"
#include "server/teacher/routes.h"

namespace server::teacher {

namespace {

// Lists the pupils in scope, all of them or those of one class. The class is checked first, so one
// the teacher may not see is answered with 404 and not with a list.
void List(const TeacherContext& context, const httplib::Request& request,
          httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto db = context.store.Acquire();
    Scope scope{signed_in.teacher, IdParam(request, "class"), 0, "", ""};
    RequireClassInScope(*db, scope.teacher, scope.class_id);
    nlohmann::json pupils = nlohmann::json::array();
    for (const auto& pupil : PupilsInScope(*db, scope)) pupils.push_back(ToJson(pupil));
    ReplyJson(response, {{"pupils", pupils}});
}

// A missing field counts as empty text, but null or a number is refused. Whether empty is allowed
// is decided later: CheckText refuses it for the account and accepts it for the name.
std::string TextField(const nlohmann::json& body, const char* name) {
    if (!body.contains(name)) return "";
    if (!body[name].is_string()) throw Refusal(400, "bad_field", std::string(name) + ": no text");
    return body[name];
}

// Missing and null both mean 0, no class. Only a non-negative JSON integer passes: 12 is taken,
// while -1, 1.5 and "12" get a 400.
int64_t IdField(const nlohmann::json& body, const char* name) {
    if (!body.contains(name) || body[name].is_null()) return 0;
    if (!body[name].is_number_unsigned())
        throw Refusal(400, "bad_field", std::string(name) + ": no id");
    return body[name];
}

void Add(const TeacherContext& context, const httplib::Request& request,
         httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto body = JsonBody(request);
    NewPupil pupil{TextField(body, "account"), TextField(body, "name"), IdField(body, "class_id")};
    // Made once, outside the write: the slow hash does not hold up the writer, and a write that is
    // run again still stores the hash of the password sent in the reply.
    NewSecret secret = MakePassword(context.hash_iterations);
    // A Refusal thrown in here skips the reply below, so the password is only sent once the pupil
    // has been added.
    context.store.Write(
        [&](Database& db) { AddPupilAsTeacher(db, signed_in.teacher, pupil, secret.hash); });
    ReplyJson(response, {{"account", pupil.account}, {"password", secret.password}});
}

void Suspend(const TeacherContext& context, const httplib::Request& request,
             httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto body = JsonBody(request);
    // Indexing a missing key of a JSON object yields null, which is no boolean, so leaving the
    // field out gets the same 400 as a wrong type.
    if (!body["suspended"].is_boolean())
        throw Refusal(400, "bad_field", "suspended: true or false");
    context.store.Write([&](Database& db) {
        SuspendPupil(db, signed_in.teacher, IdMatch(request, 1), body["suspended"]);
    });
    ReplyJson(response, {{"suspended", body["suspended"]}});
}

void NewPasswordFor(const TeacherContext& context, const httplib::Request& request,
                    httplib::Response& response) {
    SignedIn signed_in(context, request);
    // The secret is made before the pupil is checked. If ResetPassword refuses the pupil, it is
    // dropped unsent and the old password stays.
    NewSecret secret = MakePassword(context.hash_iterations);
    context.store.Write([&](Database& db) {
        ResetPassword(db, signed_in.teacher, IdMatch(request, 1), secret.hash);
    });
    ReplyJson(response, {{"password", secret.password}});
}

// A card for every pupil in scope who is not suspended, each with a new sign-on code. Codes of
// earlier cards stay good until they expire.
void Cards(const TeacherContext& context, const httplib::Request& request,
           httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto body = JsonBody(request);
    // Class 0 makes cards for all pupils the teacher may see, otherwise for the one class, which
    // is checked inside the write.
    Scope scope{signed_in.teacher, IdField(body, "class_id"), 0, "", ""};
    nlohmann::json cards = nlohmann::json::array();
    context.store.Write([&](Database& db) {
        cards = nlohmann::json::array();  // a write run again starts over
        RequireClassInScope(db, scope.teacher, scope.class_id);
        for (const auto& pupil : PupilsInScope(db, scope)) {
            // Skipped before IssueSignOnCode, so no code is made for a suspended pupil.
            if (pupil.suspended) continue;
            // The QR code and the link field hold the same link, so scanning the card and opening
            // the link lead to the same code.
            std::string link = context.deep_link + "?code=" +
                               IssueSignOnCode(db, pupil.id, Now(), context.card_code_seconds);
            QrPath qr = EncodeQr(link);
            nlohmann::json card = ToJson(pupil);
            card["link"] = link;
            // Size and path belong together: the path is in module units, and size is the side of
            // the square it is drawn in, quiet zone included.
            card["qr"] = {{"size", qr.size}, {"path", qr.path}};
            cards.push_back(std::move(card));
        }
    });
    ReplyJson(response, {{"cards", cards}, {"expires_at", Now() + context.card_code_seconds}});
}

}  // namespace

// List and Add share a path and differ by method. The (\d+) group is what the handlers read with
// IdMatch(request, 1), so a group added before it would shift the number.
void InstallPupilRoutes(httplib::Server& http, const TeacherContext& context) {
    http.Get("/teacher/api/pupils", Guarded(context, List));
    http.Post("/teacher/api/pupils", Guarded(context, Add));
    http.Post(R"(/teacher/api/pupils/(\d+)/suspended)", Guarded(context, Suspend));
    http.Post(R"(/teacher/api/pupils/(\d+)/password)", Guarded(context, NewPasswordFor));
    http.Post("/teacher/api/cards", Guarded(context, Cards));
}

}  // namespace server::teacher
