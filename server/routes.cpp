/*
 * Connects the HTTP paths of the API to the code that answers them. A handler checks the form's
 * fields, signs the pupil in by token where the request carries one, and replies with a record
 * written as JSON; refusals are thrown as ApiFailure and turned into replies by RunGuarded. The
 * result handlers read and check on a reading connection, then give it back and store through the
 * writing connection in ResultPost::StoreAndReply, which also recognises repeated posts. Speech
 * scoring reads its body raw, and media files are streamed. InstallRoutes ties it together and
 * keeps references to the context, which must outlive the server.
 */
#include "server/routes.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/records_json.h"
#include "server/accounts.h"
#include "server/byte_ranges.h"
#include "server/catalogue.h"
#include "server/errors.h"
#include "server/form.h"
#include "server/idempotency.h"
#include "server/media.h"
#include "server/progress.h"
#include "server/results.h"
#include "server/scoring.h"
#include "server/speech_listen.h"

namespace server {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// Server time in whole seconds since the Unix epoch.
int64_t Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Sets body and content type only; a status other than the default has to be set by the caller, as
// ReplyFailure does.
template <typename Record>
void Reply(httplib::Response& response, const Record& record) {
    response.set_content(api::WriteRecord(record), kJson);
}

// The defaults serve replies that carry no token or no score: those fields are then sent as an
// empty string.
api::ApiFeedback Success(int64_t school_id = 0, std::string token = "", std::string score = "") {
    api::ApiFeedback feedback;
    feedback.result = "success";
    feedback.data = {static_cast<int32_t>(school_id), std::move(token), std::move(score)};
    return feedback;
}

// Replaces whatever body a handler had set, so a request that fails halfway is still answered with
// one whole error record.
void ReplyFailure(httplib::Response& response, int status, const char* type,
                  const std::string& message) {
    api::ApiFeedback feedback;
    feedback.result = "error";
    feedback.error = {type, message};
    response.status = status;
    Reply(response, feedback);
}

using Handler =
    std::function<void(const RouteContext&, const httplib::Request&, httplib::Response&)>;

// Every handler runs inside this: refusals become ApiFeedback replies, anything else a 500.
template <typename Body>
void RunGuarded(const RouteContext& context, const httplib::Request& request,
                httplib::Response& response, Body&& body) {
    try {
        body();
    } catch (const ApiFailure& failure) {
        ReplyFailure(response, HttpStatus(failure.type), ErrorKey(failure.type), failure.what());
        // Built after ReplyFailure because it reads the status which that call has just set.
        context.log(request.method + " " + request.path + " -> " + std::to_string(response.status) +
                    " " + ErrorKey(failure.type) + ": " + failure.what());
    } catch (const std::exception& error) {
        // The client learns nothing of the cause; the exception's text goes to the log alone.
        ReplyFailure(response, 500, "", "internal error");
        context.log(request.method + " " + request.path + " -> 500: " + error.what());
    }
}

httplib::Server::Handler Guarded(const RouteContext& context, Handler handler) {
    // The context is held by reference and the handler by copy: the handler may be a temporary,
    // but the context must live as long as the server can call this.
    return [&context, handler](const httplib::Request& request, httplib::Response& response) {
        RunGuarded(context, request, response, [&] { handler(context, request, response); });
    };
}

// A request that carries a token: its form, a database connection, and the pupil signed in.
struct SignedInRequest {
    SignedInRequest(const RouteContext& context, const httplib::Request& request)
        : form(request),
          db(context.store.Acquire()),
          pupil(Authenticate(*db, form.Text("token"), Now())) {}
    // The order of these three members matters: they are initialised as declared here, and
    // Authenticate needs both the form and the connection. Moving pupil up would make it read
    // members that are not built yet.
    Form form;
    Store::Lease db;
    Pupil pupil;
};

// A result's post, with its Idempotency-Key when it carries one.
struct ResultPost {
    explicit ResultPost(const httplib::Request& request)
        : key(IdempotencyOf(request, request.path)) {}

    // A repeat of a result already stored is answered with the first reply, before the fields
    // are checked again (the course may have changed since).
    bool AnsweredBefore(SignedInRequest& signed_in, httplib::Response& response) const {
        // Without a key a post cannot be recognised as a repeat, so it goes on to be stored.
        if (!key) return false;
        auto reply = StoredReply(*signed_in.db, signed_in.pupil.id, *key);
        if (reply) response.set_content(*reply, kJson);
        // True means that the response is already filled in and the handler must return at once.
        return reply.has_value();
    }

    // Stores the result through the one writing connection and replies with the score the
    // recorder gives back. The reading connection goes back first: a reader waiting for the
    // writer would hold up other readers. The key is looked up once more in the transaction, so
    // of two repeats arriving together only one is stored.
    void StoreAndReply(const RouteContext& context, SignedInRequest& signed_in,
                       httplib::Response& response,
                       const std::function<std::string(Database&)>& recorder) const {
        signed_in.db.Release();
        const Pupil& pupil = signed_in.pupil;
        std::string reply;
        context.store.Write([&](Database& writer) {
            if (key) {
                // Another process storing a repeat of this result finishes first.
                writer.LockPupil(pupil.id);
                // This look-up has to follow the lock. Done before it, two repeats could both find
                // nothing and both be stored.
                if (auto stored = StoredReply(writer, pupil.id, *key)) {
                    reply = *stored;
                    // Leaves only the lambda, with the recorder not run; the stored reply is sent
                    // below like a fresh one.
                    return;
                }
            }
            // The recorder runs inside the write, before the reply is built, since its score is
            // part of the reply. If it throws, no reply is kept under the key.
            reply = api::WriteRecord(Success(pupil.school_id, "", recorder(writer)));
            // Kept in the same write as the result, and as the very text that is sent, so a later
            // repeat can be given the same answer.
            if (key) KeepReply(writer, pupil.id, *key, reply, Now());
        });
        // Set only after Write has returned, so a write that throws is answered by RunGuarded with
        // an error and not with success.
        response.set_content(reply, kJson);
    }

    // Empty when the request carries no key; AnsweredBefore and StoreAndReply then skip the search
    // for an earlier reply.
    std::optional<IdempotentPost> key;
};

int Count(const Form& form, std::string_view name) {
    int64_t value = form.Integer(name);
    // The range is checked on the 64-bit value, before the cast: 2147483647 passes, while
    // 2147483648 is refused instead of being squeezed into an int.
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        throw ApiFailure(ErrorType::kMissingParam, std::string(name) + ": not a count");
    return static_cast<int>(value);
}

double Seconds(const Form& form, std::string_view name) {
    double value = form.Number(name);
    // Zero is accepted, and so are fractions of a second.
    if (value < 0) throw ApiFailure(ErrorType::kMissingParam, std::string(name) + ": negative");
    return value;
}

// --- Login ---

void Login(const RouteContext& context, const httplib::Request& request,
           httplib::Response& response) {
    Form form(request);
    form.AllowOnly({"account", "password", "sso_code"});
    // One of the two fields is enough to choose the password way, so a post with only password and
    // sso_code is refused as a mixture.
    bool by_password = form.Has("account") || form.Has("password");
    if (by_password && form.Has("sso_code"))
        throw ApiFailure(ErrorType::kMissMatchParam,
                         "either account and password or a sign-on code, not both");
    if (!by_password && !form.Has("sso_code"))
        throw ApiFailure(ErrorType::kMissingParam, "account and password, or sso_code");

    Pupil pupil;
    std::string token;
    if (by_password) {
        // Runs before the write is opened, so a refused password throws without any token having
        // been issued.
        pupil = CheckPassword(context.store, form.Text("account"), form.Text("password"));
        context.store.Write([&](Database& db) {
            token = IssueToken(db, pupil.id, Now(), context.token_lifetime_seconds);
        });
        Reply(response, Success(pupil.school_id, token));
        return;
    }
    // A code is used up by the attempt, also when the login is refused after all.
    enum class Outcome { kSignedIn, kUnknownCode, kSuspended } outcome = Outcome::kSignedIn;
    std::string code = form.Text("sso_code");
    context.store.Write([&](Database& db) {
        auto redeemed = RedeemSignOnCode(db, code, Now());
        if (!redeemed) {
            outcome = Outcome::kUnknownCode;
        } else if (IsSuspended(db, *redeemed)) {
            outcome = Outcome::kSuspended;
        } else {
            pupil = PupilOf(db, *redeemed);
            token = IssueToken(db, pupil.id, Now(), context.token_lifetime_seconds);
        }
    });
    // Thrown now that the write is over and the code's use is stored.
    if (outcome == Outcome::kUnknownCode)
        throw ApiFailure(ErrorType::kLoginFailed, "unknown, used or expired sign-on code");
    if (outcome == Outcome::kSuspended)
        throw ApiFailure(ErrorType::kUserSuspend, "account suspended");
    Reply(response, Success(pupil.school_id, token));
}

// --- Catalogue ---

// A request that takes only the token (and `extra`), answered from the pupil's school.
template <typename Build>
Handler SchoolList(std::initializer_list<std::string_view> allowed, Build build) {
    // An initializer_list does not own its elements, which are gone once SchoolList has returned,
    // while the handler lives on; hence the copy. The views themselves stay valid because the
    // callers pass string literals.
    std::vector<std::string_view> fields(allowed);
    return [fields, build](const RouteContext& context, const httplib::Request& request,
                           httplib::Response& response) {
        // Comes before signing in, so a request with an unexpected field is refused without taking
        // a database connection.
        Form(request).AllowOnly(fields);
        SignedInRequest signed_in(context, request);
        Reply(response, build(context, *signed_in.db, signed_in.pupil, signed_in.form));
    };
}

// --- Results ---

void SendSingle(const RouteContext& context, const httplib::Request& request,
                httplib::Response& response) {
    SignedInRequest signed_in(context, request);
    ResultPost post(request);
    // Must stay ahead of the field checks: a repeat is answered even if its point or question
    // would no longer pass them.
    if (post.AnsweredBefore(signed_in, response)) return;
    // These names refer to the members of signed_in and are not copies. StoreAndReply gives the
    // connection back, so db may be used only before that call; the recorder works on writer
    // instead.
    auto& [form, db, pupil] = signed_in;
    SingleResult result;
    result.point_id = form.Integer("point_id");
    bool by_pin = form.Has("pin_id"), by_question = form.Has("question_id");
    if (by_pin && by_question)
        throw ApiFailure(ErrorType::kMissMatchParam, "either question_id or pin_id, not both");
    if (by_pin) {
        // The allowed fields differ by kind of result, so each branch has its own list. A pin with
        // a score, for example, is refused.
        form.AllowOnly({"token", "point_id", "pin_id", "create_time"});
        result.kind = SingleKind::kPanoramaPin;
        result.item_id = form.Integer("pin_id");
        // Used for its throw alone: past this line the pin is known to be at the point.
        RequirePinAt(*db, pupil, result.point_id, result.item_id);
    } else {
        result.item_id = form.Integer("question_id");
        // The kind comes from the catalogue and not from the app, so it has to be looked up before
        // the fields can be checked against it.
        result.kind = QuestionKind(*db, pupil, result.point_id, result.item_id);
        if (result.kind == SingleKind::kSpokenWord) {
            form.AllowOnly({"token", "point_id", "question_id", "create_time", "score",
                            "score_source_data", "answer_recording_audio"});
            result.score = form.Number("score");
            // Both ends are allowed: 0 and 100 pass, 100.5 does not.
            if (result.score < 0 || result.score > 100)
                throw ApiFailure(ErrorType::kMissingParam, "score: not between 0 and 100");
            result.score_source_data = form.Text("score_source_data");
            // With exceptions turned off, text that is not JSON gives a discarded value, which is
            // not an object. So a broken { and a well-formed [1] are refused by the same test, and
            // neither ends as a 500.
            if (!nlohmann::json::parse(result.score_source_data, nullptr, false).is_object())
                throw ApiFailure(ErrorType::kMissingParam, "score_source_data: not a JSON object");
            result.recording = form.File("answer_recording_audio");
        } else {
            form.AllowOnly({"token", "point_id", "question_id", "create_time", "is_watch_video"});
            // The field is optional; leaving it out counts as not watched.
            result.watched_video = form.Has("is_watch_video") && form.Flag("is_watch_video");
        }
    }
    result.create_time = form.LocalTime("create_time");
    post.StoreAndReply(context, signed_in, response, [&](Database& writer) {
        // Now() is the server's time at storing; the device's own time travels separately in
        // create_time.
        return RecordSingle(writer, pupil, result, Now());
    });
}

void SendCourse(const RouteContext& context, const httplib::Request& request,
                httplib::Response& response) {
    SignedInRequest signed_in(context, request);
    ResultPost post(request);
    if (post.AnsweredBefore(signed_in, response)) return;
    auto& [form, db, pupil] = signed_in;
    CourseResult result;
    result.point_id = form.Integer("point_id");
    // Gives back the course with its type, which decides below which fields are allowed and which
    // are read.
    result.course = RequireCourseAt(*db, pupil, result.point_id, form.Integer("course_id"));
    std::vector<std::string_view> allowed = {"token", "point_id", "course_id", "cost_time",
                                             "create_time"};
    // Type 3 takes the matching game's pairs and type 4 the mission's five counts; other types
    // take a run code. The if chain further down reads the same fields, so a change to one has to
    // be made in both.
    switch (result.course.type) {
        case 3:
            allowed.insert(allowed.end(), {"count_correct_pair", "count_wrong_pair"});
            break;
        case 4:
            allowed.insert(allowed.end(),
                           {"count_wrong_discover_choice", "count_wrong_discover_recording",
                            "count_wrong_discover_text", "count_wrong_discover_sentence",
                            "count_wrong_discover_spell"});
            break;
        default:
            allowed.push_back("random_code");
    }
    // Has to wait for the switch: with type 4, for instance, count_wrong_pair is refused as a
    // field that does not belong.
    form.AllowOnly(allowed);
    result.cost_time = Seconds(form, "cost_time");
    result.create_time = form.LocalTime("create_time");
    // Only the fields of the course's own type are filled in. The others keep their defaults: 0
    // for the counts, no value for the run code.
    if (result.course.type == 3) {
        result.correct_pairs = Count(form, "count_correct_pair");
        result.wrong_pairs = Count(form, "count_wrong_pair");
    } else if (result.course.type == 4) {
        result.wrong_choice = Count(form, "count_wrong_discover_choice");
        result.wrong_recording = Count(form, "count_wrong_discover_recording");
        result.wrong_text = Count(form, "count_wrong_discover_text");
        result.wrong_sentence = Count(form, "count_wrong_discover_sentence");
        result.wrong_spell = Count(form, "count_wrong_discover_spell");
    } else {
        result.random_code = form.Text("random_code");
    }
    post.StoreAndReply(context, signed_in, response, [&](Database& writer) {
        return RecordCourse(writer, pupil, result, Now());
    });
}

void KeepCounting(const RouteContext& context, const httplib::Request& request,
                  httplib::Response& response) {
    // The fields are the same for every course here, so they can be checked before signing in.
    // Unlike in SendSingle and SendCourse, this also comes before the search for an earlier reply.
    Form(request).AllowOnly(
        {"token", "point_id", "course_id", "cost_time", "create_time", "random_code"});
    SignedInRequest signed_in(context, request);
    ResultPost post(request);
    if (post.AnsweredBefore(signed_in, response)) return;
    auto& [form, db, pupil] = signed_in;
    TimeCount count;
    count.point_id = form.Integer("point_id");
    // Only the id is kept, but the call also ties the course to the point before anything is
    // stored.
    count.course_id = RequireCourseAt(*db, pupil, count.point_id, form.Integer("course_id")).id;
    count.cost_time = Seconds(form, "cost_time");
    count.create_time = form.LocalTime("create_time");
    count.random_code = form.Text("random_code");
    post.StoreAndReply(context, signed_in, response, [&](Database& writer) {
        RecordTimeCount(writer, pupil, count, Now());
        // A time count has no score, so the reply's score is empty.
        return std::string();
    });
}

// --- Speech scoring ---

void ScoreSpeech(const httplib::Request& request, const std::string& body,
                 httplib::Response& response) {
    httplib::Params query;
    // Reads the query from the request target itself, so only what follows the question mark
    // counts as a parameter. parse_query_text is in the library's detail namespace, which is not
    // part of its public interface, so look here when the library is upgraded.
    if (auto mark = request.target.find('?'); mark != std::string::npos)
        httplib::detail::parse_query_text(request.target.substr(mark + 1), query);
    // Params is a multimap and keeps repeated names, so stext given twice is refused instead of
    // one of them being picked silently.
    for (const auto& [name, value] : query)
        if (name != "stext" || query.count(name) > 1)
            throw ApiFailure(ErrorType::kMissMatchParam, "the query takes only stext");
    auto sentence = query.find("stext");
    if (sentence == query.end()) throw ApiFailure(ErrorType::kMissingParam, "stext: missing");
    SpeechScore scored = ListenToRecording(body, sentence->second);

    api::VoiceResult result;
    // The same recording of the same sentence always gets the same id and score.
    result.Id = Sha256Hex(sentence->second + '\n' + body).substr(0, 16);
    result.Score = static_cast<float>(scored.score);
    for (double word : scored.word_scores) result.WordScores.push_back(static_cast<float>(word));
    Reply(response, result);
}

// --- Media ---

void ServeMedia(const RouteContext& context, const httplib::Request& request,
                httplib::Response& response) {
    // matches[1] is the part of the path after /public/orvela/. Resolve decides whether it is a
    // usable name and which file it means.
    MediaFile file = context.media.Resolve(request.matches[1].str());
    if (file.outcome == MediaLookup::kBadName)
        throw ApiFailure(ErrorType::kMissingParam, "not a media file name");
    if (file.outcome == MediaLookup::kNotFound)
        throw ApiFailure(ErrorType::kDataNotFound, "no such media file");
    // Shared because the content provider below runs after this function has returned, and because
    // the std::function holding it must be copyable, which a stream is not.
    auto stream = std::make_shared<std::ifstream>(file.path, std::ios::binary);
    std::error_code error;
    // The error_code form does not throw, so a file that cannot be measured is answered as not
    // found and not as a 500.
    auto size = std::filesystem::file_size(file.path, error);
    if (!*stream || error) throw ApiFailure(ErrorType::kDataNotFound, "media file unreadable");
    // Settled before the provider is set, so that a range outside the file gets an error record
    // and no file content.
    if (!SettleRanges(request, response, size)) {
        ReplyFailure(response, 416, ErrorKey(ErrorType::kMissingParam), "range outside the file");
        return;
    }
    response.set_content_provider(
        size, ContentTypeFor(file.path),
        [stream](size_t offset, size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            // The library calls this again until the range is sent, with the offset moved on each
            // time. A whole file of 150000 bytes goes out in pieces of 65536, 65536 and 18928.
            // Seeking every time makes a range that starts in the middle work the same way.
            stream->seekg(static_cast<std::streamoff>(offset));
            stream->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
            // Nothing could be read although bytes are still due, as when the file has become
            // shorter. Returning false ends the transfer, since the promised length can no longer
            // be met.
            if (stream->gcount() <= 0) return false;
            sink.write(buffer, static_cast<size_t>(stream->gcount()));
            return true;
        });
}

}  // namespace

void InstallRoutes(httplib::Server& http, const RouteContext& context) {
    // Wraps the handler in Guarded, so one registered through this helper can simply throw to
    // refuse a request.
    auto post = [&](const char* path, Handler handler) {
        http.Post(path, Guarded(context, std::move(handler)));
    };
    post("/api/orvela/user/login", Login);
    // The list is built without regard to the pupil, who only has to be signed in. The device
    // field is accepted but not read here.
    post("/api/orvela/media/all",
         SchoolList({"token", "device"}, [](const RouteContext& c, Database& db, const Pupil&,
                                            const Form&) { return ContentList(db, c.media); }));
    post("/api/orvela/news/all",
         SchoolList({"token"}, [](const RouteContext&, Database& db, const Pupil& pupil,
                                  const Form&) { return News(db, pupil.school_id); }));
    post("/api/orvela/extention/all",
         SchoolList({"token"}, [](const RouteContext&, Database& db, const Pupil& pupil,
                                  const Form&) { return Extensions(db, pupil.school_id); }));
    post("/api/orvela/map/all",
         SchoolList({"token"}, [](const RouteContext&, Database& db, const Pupil& pupil,
                                  const Form&) { return Maps(db, pupil.school_id); }));
    post("/api/orvela/record/all",
         SchoolList({"token"}, [](const RouteContext&, Database& db, const Pupil& pupil,
                                  const Form&) { return AllRecords(db, pupil); }));
    post("/api/orvela/record/single_point",
         SchoolList({"point_id", "token"},
                    [](const RouteContext&, Database& db, const Pupil& pupil, const Form& form) {
                        return PointRecords(db, pupil, form.Integer("point_id"));
                    }));
    post("/api/orvela/exam/get_questions",
         SchoolList({"point_id", "token"},
                    [](const RouteContext&, Database& db, const Pupil& pupil, const Form& form) {
                        return PointCourses(db, pupil, form.Integer("point_id"));
                    }));
    post("/api/orvela/record/stages",
         SchoolList({"course_id", "token"},
                    [](const RouteContext&, Database& db, const Pupil& pupil, const Form& form) {
                        return StageRecords(db, pupil, form.Integer("course_id"));
                    }));
    post("/api/orvela/exam/send_single_test_result", SendSingle);
    post("/api/orvela/exam/send_course_test_result", SendCourse);
    post("/api/orvela/exam/keep_counting", KeepCounting);
    // The sentence comes in the query; the body is the WAV file alone, whatever content type the
    // app's transport gave it (curl calls a raw post a URL-encoded form). Reading the body here
    // keeps the HTTP layer from parsing it as form fields.
    http.Post("/api/ERS", [&context](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& read) {
        // This handler takes a content reader, which Guarded's signature has no room for, so it
        // calls RunGuarded itself to get the same error replies.
        RunGuarded(context, request, response, [&] {
            std::string body;
            // The body arrives in pieces and is gathered whole, because both the scoring and the
            // id need all of it. Returning true asks for the next piece.
            read([&](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
            ScoreSpeech(request, body, response);
        });
    });
    // [\s\S] also matches line breaks, which a dot would not, so a path containing one still
    // reaches ServeMedia and is judged there as a file name.
    http.Get(R"(/public/orvela/([\s\S]*))", Guarded(context, ServeMedia));

    // What the HTTP layer refuses by itself (unknown paths and methods, requests it cannot read
    // or that are too large) answers in the API's own shape as well.
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            // A body means a handler has already answered. The 404 of ServeMedia, for example,
            // keeps its "no such media file" and is not overwritten with "no such endpoint".
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (response.status == 404)
                ReplyFailure(response, 404, ErrorKey(ErrorType::kDataNotFound), "no such endpoint");
            else
                ReplyFailure(
                    response, response.status, ErrorKey(ErrorType::kMissingParam),
                    "the request cannot be read (status " + std::to_string(response.status) + ")");
            return httplib::Server::HandlerResponse::Handled;
        }));
}

}  // namespace server
