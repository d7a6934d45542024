// What a teacher may change about the pupils they see: add one (into one of their classes), suspend
// or restore one, and give one a new password. New passwords are shown once; only their hashes
// are kept. The slow hash is made before the write, so the writer is not held up by it.
#pragma once

#include <cstdint>
#include <string>

#include "server/db.h"
#include "server/teacher/accounts.h"

namespace server::teacher {

struct NewPupil {
    std::string account;
    std::string name;
    int64_t class_id = 0;  // 0: in no class (only a teacher of the whole school)
};

struct NewSecret {
    std::string password;
    PasswordHash hash;
};
NewSecret MakePassword(uint32_t hash_iterations);

// Refusal 400 for a bad account or name, 409 for a taken one, 404 for a class the teacher does
// not see.
void AddPupilAsTeacher(Database& db, const Teacher& teacher, const NewPupil& pupil,
                       const PasswordHash& hash);
// A suspended pupil's tokens stop working at once (they are checked on every request).
void SuspendPupil(Database& db, const Teacher& teacher, int64_t pupil_id, bool suspended);
// The pupil's devices are signed out.
void ResetPassword(Database& db, const Teacher& teacher, int64_t pupil_id,
                   const PasswordHash& hash);

}  // namespace server::teacher
