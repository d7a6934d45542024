/*
 * Turns the text of a class list into pupil rows and a list of problems, and writes rows to the
 * database. SplitCsv cuts the text into records, ParseRoster checks them and collects problems
 * instead of stopping at the first, and CheckRosterAgainst finds accounts held by other schools.
 * StoreRoster repeats none of these checks and looks pupils up by account alone, so both problem
 * lists must be empty before it is called. Problems are returned as data, which DescribeProblems
 * turns into text.
 */
#include "server/roster.h"

#include <map>

#include "server/accounts.h"
#include "server/secrets.h"

namespace server {

namespace {

// Counted in bytes, not characters: a value of 256 bytes passes and one of 257 is a problem.
constexpr size_t kMaxField = 256;  // what a login form takes

struct CsvLine {
    int number = 0;  // of its first line in the file
    std::vector<std::string> fields;
};

// Strips spaces and tabs only; line breaks stay. Text of nothing but blanks gives an empty string.
std::string Trimmed(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

// Splits the text into records. A quoted field may hold commas, line breaks and doubled quotes;
// spaces around an unquoted field are dropped.
std::vector<CsvLine> SplitCsv(std::string_view text, std::vector<Problem>& problems) {
    // With the mark left in, the first field would not equal "account" and the header would be
    // read as a pupil.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<CsvLine> lines;
    CsvLine line{1, {}};
    std::string field;
    // quoted is true between the quotes; was_quoted lasts until the field ends, so that end_field
    // knows to keep its spaces.
    bool quoted = false, was_quoted = false;
    int number = 1;
    auto end_field = [&] {
        line.fields.push_back(was_quoted ? field : Trimmed(field));
        field.clear();
        was_quoted = false;
    };
    auto end_line = [&] {
        end_field();
        // An empty line ends as one empty field and is dropped, while a line holding just a comma
        // gives two fields and is kept.
        bool blank = line.fields.size() == 1 && line.fields[0].empty();
        if (!blank) lines.push_back(std::move(line));
        // The caller has already counted the line break, so number is the line on which the next
        // record starts.
        line = CsvLine{number, {}};
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" is read as a"b. The second one
            // is skipped so that it does not close the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Breaks inside a field count too, or later records would be reported on too low a
                // line. CRLF counts once, by its \n.
                if (c == '\n') ++number;
                field += c;
            }
        } else if (c == '"' && Trimmed(field).empty()) {
            // A quote opens a quoted field only when nothing but blanks came before it, and those
            // blanks are dropped. In ab"c the quote is an ordinary character.
            quoted = was_quoted = true;
            field.clear();
        } else if (c == ',') {
            end_field();
        } else if (c == '\n' || c == '\r') {
            // CRLF is taken as one break; a lone CR or LF ends the record as well.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++number;
            end_line();
        } else {
            field += c;
        }
    }
    if (quoted)
        problems.push_back({"line " + std::to_string(line.number), "a quote is not closed"});
    // Takes in a last record without a line break. After a final line break this record is blank
    // and end_line drops it.
    end_line();
    return lines;
}

bool HasControlCharacter(std::string_view text) {
    // The bytes must be unsigned: where char is signed, the bytes of non-ASCII UTF-8 text would be
    // negative and pass for control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

void CheckField(const std::string& where, const char* what, const std::string& value,
                std::vector<Problem>& problems) {
    if (value.size() > kMaxField)
        problems.push_back({where, std::string(what) + " is longer than 256 bytes"});
    if (HasControlCharacter(value))
        problems.push_back({where, std::string(what) + " holds a control character"});
}

}  // namespace

Roster ParseRoster(std::string_view csv) {
    Roster roster;
    auto lines = SplitCsv(csv, roster.problems);
    // The comparison is exact, so "Account" would be read as a pupil's row.
    if (!lines.empty() && !lines.front().fields.empty() && lines.front().fields[0] == "account")
        lines.erase(lines.begin());
    std::map<std::string, int> first_line;
    for (const CsvLine& line : lines) {
        std::string where = "line " + std::to_string(line.number);
        if (line.fields.size() < 3 || line.fields.size() > 4) {
            roster.problems.push_back(
                {where, "has " + std::to_string(line.fields.size()) +
                            " columns; account,name,class[,password] are 3 or 4"});
            // Such a row is left out altogether, as the fields read below may not exist; its
            // account is not remembered for the duplicate check either.
            continue;
        }
        RosterPupil pupil{line.fields[0], line.fields[1], line.fields[2],
                          std::nullopt,   std::nullopt,   where};
        // An empty fourth column means the same as no fourth column: no password given.
        if (line.fields.size() == 4 && !line.fields[3].empty()) pupil.password = line.fields[3];
        if (pupil.account.empty()) roster.problems.push_back({where, "the account is empty"});
        if (pupil.account.find_first_of(" \t") != std::string::npos)
            roster.problems.push_back({where, "the account holds a space"});
        CheckField(where, "the account", pupil.account, roster.problems);
        CheckField(where, "the name", pupil.name, roster.problems);
        CheckField(where, "the class", pupil.class_name, roster.problems);
        if (pupil.password) CheckField(where, "the password", *pupil.password, roster.problems);
        auto [it, fresh] = first_line.emplace(pupil.account, line.number);
        if (!fresh && !pupil.account.empty())
            roster.problems.push_back({where, "the account " + pupil.account + " is on line " +
                                                  std::to_string(it->second) + " already"});
        // Rows with problems are added too, so pupils must not be used before problems has been
        // checked.
        roster.pupils.push_back(std::move(pupil));
    }
    return roster;
}

std::vector<Problem> CheckRosterAgainst(Database& db, int64_t school_id,
                                        const std::vector<RosterPupil>& pupils) {
    std::vector<Problem> problems;
    for (const RosterPupil& pupil : pupils) {
        auto query = db.Prepare("SELECT school_id FROM pupils WHERE account = ?1");
        query.Bind(pupil.account);
        // An account with no row yet is no problem, since StoreRoster will create it.
        if (query.Step() && query.Int(0) != school_id)
            problems.push_back({pupil.where, "the account " + pupil.account +
                                                 " belongs to a pupil of another school"});
    }
    return problems;
}

int64_t EnsureClass(Database& db, int64_t school_id, std::string_view name) {
    db.Prepare("INSERT INTO classes(school_id, name) VALUES(?1, ?2) ON CONFLICT DO NOTHING")
        .Bind(school_id, name)
        .Run();
    // The insert does nothing for a class that exists, so the id is read back by name in both
    // cases.
    auto query = db.Prepare("SELECT id FROM classes WHERE school_id = ?1 AND name = ?2");
    query.Bind(school_id, name);
    query.Step();
    return query.Int(0);
}

std::vector<IssuedPassword> StoreRoster(Database& db, int64_t school_id,
                                        const std::vector<RosterPupil>& pupils,
                                        uint32_t hash_iterations) {
    std::vector<IssuedPassword> issued;
    for (const RosterPupil& pupil : pupils) {
        // Stays without a value for an empty class name, and the update at the end of the loop
        // then leaves the pupil in no class.
        std::optional<int64_t> class_id;
        if (!pupil.class_name.empty()) class_id = EnsureClass(db, school_id, pupil.class_name);
        auto id = FindPupilId(db, pupil.account);
        if (!id) {
            std::string password = pupil.password.value_or("");
            // Covers a missing and an empty password alike. Only passwords made here go into
            // issued; those the list gave are not handed back.
            if (password.empty()) {
                password = NewPassword();
                issued.push_back({pupil.account, pupil.name, pupil.class_name, password});
            }
            id = AddPupil(db, school_id, pupil.account, HashPassword(password, hash_iterations),
                          pupil.suspended.value_or(false));
        } else {
            if (pupil.password) {
                auto hash = HashPassword(*pupil.password, hash_iterations);
                db.Prepare("UPDATE pupils SET salt = ?2, hash = ?3, iterations = ?4 WHERE id = ?1")
                    .Bind(*id, hash.salt, hash.hash, static_cast<int64_t>(hash.iterations))
                    .Run();
            }
            // Without a value the pupil's present state is left alone.
            if (pupil.suspended) SetSuspended(db, pupil.account, *pupil.suspended);
        }
        // Runs for new and known pupils alike, because AddPupil is not given the name or the
        // class.
        db.Prepare("UPDATE pupils SET name = ?2, class_id = ?3 WHERE id = ?1")
            .Bind(*id, pupil.name, class_id)
            .Run();
    }
    return issued;
}

std::string DescribeProblems(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& problem : problems) text += problem.where + ": " + problem.what + "\n";
    return text;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // Doubles the quotes, so a"b is written as "a""b", which SplitCsv reads back as a"b.
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace server
