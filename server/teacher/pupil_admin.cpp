/*
 * Makes a teacher's changes to pupil rows: adding, suspending or restoring, and replacing a
 * password. The three writers check the teacher's scope before their first write, because the
 * statements that follow go by bare id and would reach a pupil of another school. MakePassword
 * touches no database, so a caller can run it beforehand and pass in only the hash.
 */
#include "server/teacher/pupil_admin.h"

#include "server/accounts.h"
#include "server/secrets.h"
#include "server/teacher/refusal.h"
#include "server/teacher/scope.h"

namespace server::teacher {

namespace {

constexpr size_t kMaxField = 256;  // what the app's login form takes

void CheckText(const std::string& text, const char* what, bool may_be_empty) {
    // The explicit length 4 keeps the leading NUL in the set; without it the literal would end
    // there and nothing would be searched for. The size limit counts bytes, not characters.
    if ((!may_be_empty && text.empty()) || text.size() > kMaxField ||
        text.find_first_of(std::string("\0\r\n\t", 4)) != std::string::npos)
        throw Refusal(400, "bad_field",
                      std::string(what) +
                          ": empty, too long or with control "
                          "characters");
}

}  // namespace

NewSecret MakePassword(uint32_t hash_iterations) {
    NewSecret secret{NewPassword(), {}};
    secret.hash = HashPassword(secret.password, hash_iterations);
    return secret;
}

void AddPupilAsTeacher(Database& db, const Teacher& teacher, const NewPupil& pupil,
                       const PasswordHash& hash) {
    CheckText(pupil.account, "account", false);
    CheckText(pupil.name, "name", true);
    if (pupil.account.find(' ') != std::string::npos)
        throw Refusal(400, "bad_field", "account: no spaces");
    // RequireClassInScope lets 0 pass, so 0 is refused here for a teacher tied to classes, who
    // could not see a pupil without a class afterwards.
    if (pupil.class_id == 0 && !teacher.class_ids.empty())
        throw Refusal(400, "bad_field", "class: required");
    RequireClassInScope(db, teacher, pupil.class_id);
    if (FindPupilId(db, pupil.account)) throw Refusal(409, "account_taken", "account taken");
    int64_t id = AddPupil(db, teacher.school_id, pupil.account, hash, false);
    // Class 0 becomes NULL, so the pupil belongs to no class instead of pointing at a class 0.
    db.Prepare("UPDATE pupils SET name = ?2, class_id = ?3 WHERE id = ?1")
        .Bind(id, pupil.name,
              pupil.class_id ? std::optional<int64_t>(pupil.class_id) : std::nullopt)
        .Run();
}

void SuspendPupil(Database& db, const Teacher& teacher, int64_t pupil_id, bool suspended) {
    RequirePupilInScope(db, teacher, pupil_id);
    db.Prepare("UPDATE pupils SET suspended = ?2 WHERE id = ?1").Bind(pupil_id, suspended).Run();
}

void ResetPassword(Database& db, const Teacher& teacher, int64_t pupil_id,
                   const PasswordHash& hash) {
    RequirePupilInScope(db, teacher, pupil_id);
    // The iteration count is stored beside salt and hash, since a hash can only be checked with
    // the count it was made with.
    db.Prepare("UPDATE pupils SET salt = ?2, hash = ?3, iterations = ?4 WHERE id = ?1")
        .Bind(pupil_id, hash.salt, hash.hash, static_cast<int64_t>(hash.iterations))
        .Run();
    db.Prepare("UPDATE tokens SET superseded = 1 WHERE pupil_id = ?1").Bind(pupil_id).Run();
}

}  // namespace server::teacher
