/*
 * Creates teacher accounts, checks their passwords and runs their sessions on database rows. A
 * password check yields a teacher whose id OpenSession can turn into a cookie; SessionTeacher
 * later leads from that cookie back to the teacher. Sessions are stored and looked up by the
 * cookie's digest, so the cookie itself exists only in what OpenSession returns.
 */
#include "server/teacher/accounts.h"

#include <stdexcept>

#include "server/store.h"

namespace server::teacher {

namespace {

Teacher TeacherOf(Database& db, int64_t id) {
    auto query = db.Prepare("SELECT school_id, account, name FROM teachers WHERE id = ?1");
    query.Bind(id);
    if (!query.Step()) throw std::runtime_error("no such teacher");
    Teacher teacher{id, query.Int(0), query.Text(1), query.Text(2), {}};
    // A teacher without rows here gets an empty list, which means the whole school, not no
    // classes.
    auto classes =
        db.Prepare("SELECT class_id FROM teacher_classes WHERE teacher_id = ?1 ORDER BY class_id");
    classes.Bind(id);
    while (classes.Step()) teacher.class_ids.push_back(classes.Int(0));
    return teacher;
}

}  // namespace

// Every check comes before the first insert, so a refused account leaves no rows. It opens no
// transaction, so it can run as work for Store::Write, which undoes all its rows if a later insert
// throws.
int64_t AddTeacher(Database& db, int64_t school_id, std::string_view account, std::string_view name,
                   const PasswordHash& hash, const std::vector<std::string>& class_names) {
    auto existing = db.Prepare("SELECT 1 FROM teachers WHERE account = ?1");
    existing.Bind(account);
    if (existing.Step()) throw std::runtime_error("the teacher account exists already");
    std::vector<int64_t> class_ids;
    for (const auto& class_name : class_names) {
        auto query = db.Prepare("SELECT id FROM classes WHERE school_id = ?1 AND name = ?2");
        query.Bind(school_id, class_name);
        if (!query.Step()) throw std::runtime_error("no class " + class_name + " in the school");
        class_ids.push_back(query.Int(0));
    }
    db.Prepare(
          "INSERT INTO teachers(school_id, account, name, salt, hash, iterations) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(school_id, account, name, hash.salt, hash.hash, static_cast<int64_t>(hash.iterations))
        .Run();
    // Read before the class rows go in, as those inserts may change the last id.
    int64_t id = db.LastInsertId();
    for (int64_t class_id : class_ids)
        db.Prepare("INSERT INTO teacher_classes(teacher_id, class_id) VALUES(?1, ?2)")
            .Bind(id, class_id)
            .Run();
    return id;
}

std::optional<Teacher> CheckTeacherPassword(Store& store, const std::string& account,
                                            const std::string& password) {
    // The hash pads its key with zeros: "PW\0" would pass as "PW".
    if (account.find('\0') != std::string::npos || password.find('\0') != std::string::npos)
        return std::nullopt;
    int64_t id = 0;
    bool suspended = false;
    PasswordHash stored;
    {
        // The lease ends with this block; held through the hash, a few sign-ins at once could use
        // up the pool.
        auto db = store.Acquire();
        auto query = db->Prepare(
            "SELECT id, suspended, salt, hash, iterations FROM teachers WHERE account = ?1");
        query.Bind(account);
        if (!query.Step()) return std::nullopt;
        id = query.Int(0);
        suspended = query.Int(1) != 0;
        stored = {query.Blob(2), query.Blob(3), static_cast<uint32_t>(query.Int(4))};
    }
    // The hash is checked before the flag, so a suspended account answers like a wrong password,
    // after the same work.
    if (!VerifyPassword(password, stored) || suspended) return std::nullopt;
    auto db = store.Acquire();
    return TeacherOf(*db, id);
}

std::string OpenSession(Database& db, int64_t teacher_id, int64_t now, int64_t lifetime_seconds) {
    // Removes just the sessions that SessionTeacher already refuses: opened at 1000 for 500
    // seconds, one is good at 1499 and gone at 1500.
    db.Prepare("DELETE FROM teacher_sessions WHERE expires_at <= ?1").Bind(now).Run();
    std::string cookie = NewToken();
    db.Prepare("INSERT INTO teacher_sessions(digest, teacher_id, expires_at) VALUES(?1, ?2, ?3)")
        .Bind(Sha256Hex(cookie), teacher_id, now + lifetime_seconds)
        .Run();
    return cookie;
}

void CloseSession(Database& db, std::string_view cookie) {
    db.Prepare("DELETE FROM teacher_sessions WHERE digest = ?1").Bind(Sha256Hex(cookie)).Run();
}

// Suspension is checked at each lookup, so it takes effect at once without deleting sessions. A
// lookup doesn't extend the expiry.
std::optional<Teacher> SessionTeacher(Database& db, std::string_view cookie, int64_t now) {
    if (cookie.empty()) return std::nullopt;
    auto query = db.Prepare(
        "SELECT s.teacher_id FROM teacher_sessions s JOIN teachers t ON t.id = s.teacher_id "
        "WHERE s.digest = ?1 AND s.expires_at > ?2 AND t.suspended = 0");
    query.Bind(Sha256Hex(cookie), now);
    if (!query.Step()) return std::nullopt;
    return TeacherOf(db, query.Int(0));
}

std::string CsrfToken(std::string_view cookie) {
    // Without the prefix the token would equal the digest stored for the session.
    return Sha256Hex("csrf\n" + std::string(cookie));
}

}  // namespace server::teacher
