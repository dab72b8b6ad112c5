// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/project.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "polishsim_version.h"

namespace polishsim::journal {
namespace {

using Json = nlohmann::ordered_json;

// The finiteness test rejects NaN and both infinities; zero then fails the comparison, so a
// quantity checked here can later be divided by.
bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

// "  記録 N：" and the problem of that entry.
std::string entryProblem(std::size_t index, std::string_view problem) {
  // Problem texts begin with two spaces so that they can stand alone as a line. They are stripped
  // here because the prefix brings its own indent; index 0 with "  X" becomes "  記録 1：X".
  while (problem.starts_with(' ')) {
    problem.remove_prefix(1);
  }
  return "  記録 " + std::to_string(index + 1) + "：" + std::string(problem);
}

std::string missing(std::string_view key) {
  return "  プロジェクトに " + std::string(key) + " がありません。";
}

std::string notValid(std::string_view key) {
  return "  プロジェクトの " + std::string(key) + " が正しくありません。";
}

// True when the count characters starting at from all exist and are decimal digits; a range that
// runs past the end is false rather than an error.
bool digits(std::string_view s, std::size_t from, std::size_t count) {
  if (from + count > s.size()) {
    return false;
  }
  // The cast matters for bytes above 127, as in UTF-8 text: std::isdigit is undefined for negative
  // char values.
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                     s.begin() + static_cast<std::ptrdiff_t>(from + count),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Does no checking of its own: digits(s, from, 2) must have succeeded first, as timeProblem
// arranges. "05" gives 0 * 10 + 5 = 5.
int twoDigits(std::string_view s, std::size_t from) {
  return (s[from] - '0') * 10 + (s[from + 1] - '0');
}

// Reads a project member by member; the first member that does not fit ends the read with its
// name in the problem.
class Reader {
public:
  // Empty as long as nothing has failed; parseProject relies on this to tell a reader's failure
  // from one it found itself.
  std::string problem;

  // Keeps the first problem and ignores later ones. Returning false lets a caller record the
  // problem and leave in one statement.
  bool fail(std::string what) {
    if (problem.empty()) {
      problem = std::move(what);
    }
    return false;
  }

  // With required false, a missing member succeeds and leaves out as it was, so the caller's
  // default stands. A null member still fails, because it is not a number.
  bool number(const Json &obj, const char *key, double &out, bool required = true) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      return !required || fail(missing(key));
    }
    if (!it->is_number()) {
      return fail(std::string("  プロジェクトの ") + key + " が数ではありません。");
    }
    out = it->get<double>();
    if (!std::isfinite(out)) {
      return fail(std::string("  プロジェクトの ") + key + " が有限の数ではありません。");
    }
    return true;
  }

  // Missing and null both mean "no value", matching the null that optionalJson writes. Null has to
  // be caught here because number() would reject it.
  bool optionalNumber(const Json &obj, const char *key, std::optional<double> &out) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
      out.reset();
      return true;
    }
    double v = 0;
    if (!number(obj, key, v)) {
      return false;
    }
    out = v;
    return true;
  }

  // Only JSON integers pass: 3 is accepted, 3.0 is not.
  bool integer(const Json &obj, const char *key, int &out) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      return fail(missing(key));
    }
    if (!it->is_number_integer()) {
      return fail(std::string("  プロジェクトの ") + key + " が整数ではありません。");
    }
    const auto v = it->get<long long>();
    // The range is tested while the value is still a long long, so the cast to int below cannot
    // change it.
    if (v < -1000000 || v > 1000000) {
      return fail(std::string("  プロジェクトの ") + key + " が範囲外です。");
    }
    out = static_cast<int>(v);
    return true;
  }

  // There is no default: a missing member fails with the same message as one of the wrong type.
  bool boolean(const Json &obj, const char *key, bool &out) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_boolean()) {
      return fail(std::string("  プロジェクトの ") + key + " が true か false ではありません。");
    }
    out = it->get<bool>();
    return true;
  }

  // A missing optional member gives an empty string, but one that is present with another type,
  // null included, fails even when it is optional.
  bool text(const Json &obj, const char *key, std::string &out, bool required = false) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      out.clear();
      return !required || fail(missing(key));
    }
    if (!it->is_string()) {
      return fail(std::string("  プロジェクトの ") + key + " が文字列ではありません。");
    }
    out = it->get<std::string>();
    return true;
  }

  // An empty array is accepted. After a failure on an element, out holds the numbers before it, so
  // the caller must discard it on false.
  bool numbers(const Json &obj, const char *key, std::vector<double> &out) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) {
      return fail(std::string("  プロジェクトの ") + key + " が数の列ではありません。");
    }
    out.clear();
    for (const auto &v : *it) {
      if (!v.is_number() || !std::isfinite(v.get<double>())) {
        return fail(std::string("  プロジェクトの ") + key + " に数でない値があります。");
      }
      out.push_back(v.get<double>());
    }
    return true;
  }

  // Fills c member by member and stops at the first failure, leaving c partly filled; entry() then
  // drops the whole session.
  bool stroke(const Json &obj, CandidateStroke &c) {
    const auto it = obj.find("stroke");
    if (it == obj.end() || !it->is_object()) {
      return fail("  作業の記録に stroke がありません。");
    }
    const Json &s = *it;
    bool ok = number(s, "XL", c.XL) && number(s, "YL", c.YL) && number(s, "OX", c.OX) &&
              number(s, "OY", c.OY) && number(s, "HZ", c.HZ) && number(s, "XK", c.XK) &&
              number(s, "toolRadius", c.TL) && boolean(s, "mirrorOnTop", c.mot) &&
              boolean(s, "pressure", c.pressure);
    // Journals written before the balanced pressure model existed hold no such member.
    c.balanced = false;
    // Testing ok first keeps an earlier failure from being overwritten by a good balancedPressure.
    // When the member is present it must be a boolean.
    if (ok && s.contains("balancedPressure")) {
      ok = boolean(s, "balancedPressure", c.balanced);
    }
    if (!ok) {
      return false;
    }
    // A missing or null drawn means that the session has no drawn stroke; strokeJson writes null
    // in that case.
    const auto d = s.find("drawn");
    if (d == s.end() || d->is_null()) {
      c.drawn.reset();
      return true;
    }
    if (!d->is_object()) {
      return fail("  作業の記録の drawn が正しくありません。");
    }
    // Built apart from c, so that c.drawn is set only once both coordinate lists and the step have
    // been read and agree.
    DrawnStroke drawn;
    if (!numbers(*d, "x", drawn.x) || !numbers(*d, "y", drawn.y) ||
        !number(*d, "moveStep", drawn.moveStep)) {
      return false;
    }
    // Point i is x[i] with y[i], so three x values with two y values cannot form a path.
    if (drawn.x.size() != drawn.y.size()) {
      return fail("  作業の記録の drawn の x と y の点の数が違います。");
    }
    c.drawn = std::move(drawn);
    return true;
  }

  // Reads the members common to both kinds, then those of the kind named by type. The entry is
  // built in a local and moved to out only when complete, so out is unchanged on failure.
  bool entry(const Json &e, std::size_t index, JournalEntry &out) {
    if (!e.is_object()) {
      return fail(entryProblem(index, "オブジェクトではありません。"));
    }
    std::string type;
    std::string time;
    std::string note;
    if (!text(e, "type", type, true) || !text(e, "time", time, true) || !text(e, "note", note)) {
      return false;
    }
    // Checked here as well as in projectProblem, so that a bad time is reported before the rest of
    // the entry is read.
    if (auto p = timeProblem(time)) {
      return fail(entryProblem(index, *p));
    }
    if (type == "test") {
      TestEntry t;
      t.time = time;
      t.note = note;
      if (!text(e, "measured", t.measuredText, true) || !text(e, "source", t.sourceName)) {
        return false;
      }
      // The figure is optional: if it is missing or not an object, its four values stay empty and
      // the test is still accepted. Within an object, each value may be missing or null, but not
      // of another type.
      const auto f = e.find("figure");
      if (f != e.end() && f->is_object()) {
        if (!optionalNumber(*f, "rmsNm", t.figure.rmsNm) ||
            !optionalNumber(*f, "pvNm", t.figure.pvNm) ||
            !optionalNumber(*f, "strehl", t.figure.strehl) ||
            !optionalNumber(*f, "correctionPercent", t.figure.correctionPercent)) {
          return false;
        }
      }
      out = std::move(t);
      return true;
    }
    if (type == "session") {
      SessionEntry s;
      s.time = time;
      s.note = note;
      if (!stroke(e, s.stroke) || !number(e, "minutes", s.minutes) ||
          !number(e, "cyclesPerMinute", s.cyclesPerMinute)) {
        return false;
      }
      if (auto p = sessionProblem(s.minutes, s.cyclesPerMinute)) {
        return fail(entryProblem(index, *p));
      }
      out = std::move(s);
      return true;
    }
    return fail(entryProblem(index, "type は test か session です（" + type + "）。"));
  }
};

// The member names must stay in step with Reader::stroke, which reads them back; TL is stored as
// toolRadius and mot as mirrorOnTop.
Json strokeJson(const CandidateStroke &c) {
  Json s;
  s["XL"] = c.XL;
  s["YL"] = c.YL;
  s["OX"] = c.OX;
  s["OY"] = c.OY;
  s["HZ"] = c.HZ;
  s["XK"] = c.XK;
  s["toolRadius"] = c.TL;
  s["mirrorOnTop"] = c.mot;
  s["pressure"] = c.pressure;
  s["balancedPressure"] = c.balanced;
  if (c.drawn) {
    Json d;
    d["x"] = c.drawn->x;
    d["y"] = c.drawn->y;
    d["moveStep"] = c.drawn->moveStep;
    s["drawn"] = d;
  } else {
    s["drawn"] = nullptr;
  }
  return s;
}

Json optionalJson(const std::optional<double> &v) { return v ? Json(*v) : Json(nullptr); }

} // namespace

// The returned reference points into e, so it lasts only until that entry is destroyed, moved from
// or overwritten.
const std::string &entryTime(const JournalEntry &e) {
  // The explicit reference return type is needed: with a deduced type the lambda would return a
  // copy, and the function would hand back a reference to a dead temporary.
  return std::visit([](const auto &x) -> const std::string & { return x.time; }, e);
}

// Accepts a date, a date with minutes, or a date with seconds: 10, 16 or 19 characters. The fixed
// widths and leading zeros are what let the journal be ordered by plain string comparison.
std::optional<std::string> timeProblem(std::string_view t) {
  const std::string bad =
      "  日時は 2026-12-30T14:05 の形で書いてください（" + std::string(t) + "）。";
  // The length comes first because the checks below index t directly; with at least 10 characters,
  // t[4] and t[7] exist.
  if (t.size() != 10 && t.size() != 16 && t.size() != 19) {
    return bad;
  }
  if (!digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2)) {
    return bad;
  }
  // Both pairs are known to be digits by now, as twoDigits requires. The day is held to 1 to 31
  // whatever the month.
  const int month = twoDigits(t, 5);
  const int day = twoDigits(t, 8);
  if (month < 1 || month > 12 || day < 1 || day > 31) {
    return bad;
  }
  if (t.size() >= 16) {
    // The digit checks stand before the twoDigits calls in the same condition, so short-circuiting
    // keeps those from seeing other characters. Hours run 00 to 23, so T24:00 is refused.
    if (t[10] != 'T' || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) ||
        twoDigits(t, 11) > 23 || twoDigits(t, 14) > 59) {
      return bad;
    }
  }
  // Seconds stop at 59, so a leap second written as :60 is refused.
  if (t.size() == 19 && (t[16] != ':' || !digits(t, 17, 2) || twoDigits(t, 17) > 59)) {
    return bad;
  }
  return std::nullopt;
}

// Shared by Reader::entry and projectProblem, so a session is held to the same rule when read and
// when saved. Zero is refused in both values.
std::optional<std::string> sessionProblem(double minutes, double cyclesPerMinute) {
  if (!positiveFinite(minutes)) {
    return std::string("  作業の分（minutes）は正の数にしてください。");
  }
  if (!positiveFinite(cyclesPerMinute)) {
    return std::string("  毎分のサイクル数（cycles per minute）は正の数にしてください。");
  }
  return std::nullopt;
}

// The rules for a whole project, run at the end of parseProject and before every write in
// saveProject, so both directions enforce the same ones. Returns the first problem found, or
// nullopt.
std::optional<std::string> projectProblem(const Project &p) {
  const MirrorSpec &m = p.mirror;
  // The target ε need only be finite; zero and negative values pass.
  if (!positiveFinite(m.diameterMm) || !positiveFinite(m.radiusMm) ||
      !positiveFinite(m.wavelengthNm) || !std::isfinite(m.targetEpsilon)) {
    return std::string("  鏡の直径・曲率半径・波長は正の数、目標の ε は有限の数にしてください。");
  }
  for (std::size_t k = 0; k < p.journal.size(); ++k) {
    const std::string &t = entryTime(p.journal[k]);
    if (auto problem = timeProblem(t)) {
      return entryProblem(k, *problem);
    }
    // Equal times are allowed. A shorter string sorts before a longer one that it begins, so
    // "2026-12-30" comes before "2026-12-30T14:05": an entry with only a date must precede the
    // timed entries of that day.
    if (k > 0 && t < entryTime(p.journal[k - 1])) {
      return "  記録 " + std::to_string(k + 1) + " の日時（" + t + "）が前の記録（" +
             entryTime(p.journal[k - 1]) + "）より前です。記録は日時の順に並べてください。";
    }
    if (const auto *s = std::get_if<SessionEntry>(&p.journal[k])) {
      if (auto problem = sessionProblem(s->minutes, s->cyclesPerMinute)) {
        return entryProblem(k, *problem);
      }
    }
  }
  if (p.lap && !std::isfinite(p.lap->kappaNmPerM)) {
    return std::string("  ラップ定数が有限の数ではありません。");
  }
  return std::nullopt;
}

// Json is the ordered variant, so members appear in the file in the order assigned here. Names and
// nesting must match what parseProject reads.
std::string projectText(const Project &p) {
  Json j;
  j["programVersion"] = kProgramVersion;
  j["formatVersion"] = kProjectFormatVersion;
  j["kind"] = kProjectKind;
  j["mirror"] = {{"diameterMm", p.mirror.diameterMm},
                 {"radiusMm", p.mirror.radiusMm},
                 {"targetEpsilon", p.mirror.targetEpsilon},
                 {"wavelengthNm", p.mirror.wavelengthNm}};
  // Started as an object so that empty settings are written as {}; a default Json would be null,
  // which parseProject refuses for settings.
  Json settings = Json::object();
  for (const auto &[key, value] : p.settings) {
    settings[key] = value;
  }
  j["settings"] = settings;
  if (p.lap) {
    j["lapConstant"] = {{"kappaNmPerM", p.lap->kappaNmPerM},
                        {"stdErrNmPerM", optionalJson(p.lap->stdErrNmPerM)},
                        {"typed", p.lap->typed},
                        {"sampling", {{"E", p.lap->polishStep}, {"a", p.lap->averageStep}}}};
  } else {
    j["lapConstant"] = nullptr;
  }
  // Started as an array for the same reason: an empty journal must be written as [], since
  // parseProject demands an array.
  Json entries = Json::array();
  for (const JournalEntry &e : p.journal) {
    Json x;
    if (const auto *t = std::get_if<TestEntry>(&e)) {
      x["type"] = "test";
      x["time"] = t->time;
      x["source"] = t->sourceName;
      x["figure"] = {{"rmsNm", optionalJson(t->figure.rmsNm)},
                     {"pvNm", optionalJson(t->figure.pvNm)},
                     {"strehl", optionalJson(t->figure.strehl)},
                     {"correctionPercent", optionalJson(t->figure.correctionPercent)}};
      x["note"] = t->note;
      x["measured"] = t->measuredText;
    } else {
      const auto &s = std::get<SessionEntry>(e);
      x["type"] = "session";
      x["time"] = s.time;
      x["stroke"] = strokeJson(s.stroke);
      x["minutes"] = s.minutes;
      x["cyclesPerMinute"] = s.cyclesPerMinute;
      x["note"] = s.note;
    }
    entries.push_back(std::move(x));
  }
  j["journal"] = std::move(entries);
  // Invalid UTF-8 in a note or an embedded file becomes U+FFFD rather than failing the save.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Checks run from the outside in, and the first failure returns with problem set. The project is
// moved into the result only at the very end, so a caller never receives a half-read one.
ProjectRead parseProject(std::string_view bytes) {
  ProjectRead out;
  // The final false turns exceptions off; malformed text then yields a discarded value, tested
  // next.
  const Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded()) {
    out.problem =
        "  プロジェクトファイルとして読めません（JSON の形が壊れているか、途中で切れています）。";
    return out;
  }
  // The order matters: contains() must precede the lookup, because operator[] on a const Json
  // requires the key to exist.
  if (!j.is_object() || !j.contains("kind") || j["kind"] != kProjectKind) {
    out.problem = "  これは polishsim のプロジェクトファイルではありません。";
    return out;
  }
  Reader r;
  int version = 0;
  if (!r.integer(j, "formatVersion", version)) {
    out.problem = r.problem;
    return out;
  }
  // Tested before the other members are read, so a file of a newer format gets this message rather
  // than a complaint about some member that changed.
  if (version > kProjectFormatVersion) {
    out.problem = "  このプロジェクトは新しい版（形式 " + std::to_string(version) +
                  "）のプログラムで書かれています。この版が読めるのは形式 " +
                  std::to_string(kProjectFormatVersion) + " までです。";
    return out;
  }
  if (version < 1) {
    out.problem = "  プロジェクトの formatVersion が正しくありません。";
    return out;
  }
  Project p;
  const auto mirror = j.find("mirror");
  if (mirror == j.end() || !mirror->is_object()) {
    out.problem = missing("mirror");
    return out;
  }
  if (!r.number(*mirror, "diameterMm", p.mirror.diameterMm) ||
      !r.number(*mirror, "radiusMm", p.mirror.radiusMm) ||
      !r.number(*mirror, "targetEpsilon", p.mirror.targetEpsilon) ||
      !r.number(*mirror, "wavelengthNm", p.mirror.wavelengthNm)) {
    out.problem = r.problem;
    return out;
  }
  const auto settings = j.find("settings");
  // Settings may be absent, which leaves the map empty, but when present they must be an object
  // holding only strings.
  if (settings != j.end()) {
    if (!settings->is_object()) {
      out.problem = notValid("settings");
      return out;
    }
    for (const auto &[key, value] : settings->items()) {
      if (!value.is_string()) {
        out.problem = "  プロジェクトの設定 " + key + " が文字列ではありません。";
        return out;
      }
      p.settings[key] = value.get<std::string>();
    }
  }
  const auto lap = j.find("lapConstant");
  if (lap != j.end() && !lap->is_null()) {
    LapConstant l;
    if (!lap->is_object() || !r.number(*lap, "kappaNmPerM", l.kappaNmPerM) ||
        !r.optionalNumber(*lap, "stdErrNmPerM", l.stdErrNmPerM) ||
        !r.boolean(*lap, "typed", l.typed)) {
      // The reader's problem is empty only when lapConstant is not an object, since
      // short-circuiting then skips every reader call; a general message takes its place.
      out.problem = r.problem.empty() ? notValid("lapConstant") : r.problem;
      return out;
    }
    const auto sampling = lap->find("sampling");
    if (sampling == lap->end() || !sampling->is_object() ||
        !r.integer(*sampling, "E", l.polishStep) || !r.integer(*sampling, "a", l.averageStep)) {
      // Likewise, an empty problem here means that sampling itself is missing or not an object,
      // not that E or a failed.
      out.problem = r.problem.empty() ? std::string("  プロジェクトの ") + "lapConstant" + " に " +
                                            "sampling" + " がありません。"
                                      : r.problem;
      return out;
    }
    p.lap = l;
  }
  const auto entries = j.find("journal");
  if (entries == j.end() || !entries->is_array()) {
    out.problem = missing("journal");
    return out;
  }
  for (std::size_t k = 0; k < entries->size(); ++k) {
    JournalEntry e;
    if (!r.entry((*entries)[k], k, e)) {
      out.problem = r.problem;
      return out;
    }
    p.journal.push_back(std::move(e));
  }
  // Catches what reading member by member does not, such as a zero diameter or entries out of time
  // order.
  if (auto problem = projectProblem(p)) {
    out.problem = *problem;
    return out;
  }
  out.project = std::move(p);
  return out;
}

// Adds the file's path to each problem except a failed read, which passes on the error from
// readFileBounded. The read is bounded by kProjectMaxBytes.
ProjectRead readProject(const std::filesystem::path &path) {
  const FileContent content = readFileBounded(path, kProjectMaxBytes);
  ProjectRead out;
  if (content.status == FileContent::Status::Missing) {
    out.problem = "  プロジェクトファイルがありません: " + pathText(path);
    return out;
  }
  if (content.status == FileContent::Status::Failed) {
    out.problem = "  プロジェクトファイルを読めません: " + content.error;
    return out;
  }
  out = parseProject(content.bytes);
  if (!out.project) {
    out.problem = "  " + pathText(path) + "\n" + out.problem;
  }
  return out;
}

// The check comes before any writing, so a project that breaks the rules leaves the existing file
// as it was.
FileResult saveProject(const std::filesystem::path &path, const Project &p) {
  if (auto problem = projectProblem(p)) {
    return FileResult{pathText(path) + ": " + *problem};
  }
  return writeFileSafely(path, projectText(p), LinkRule::WriteThrough);
}

// Requires a journal already in time order and keeps it so. It does not check the time's form;
// projectProblem does that on saving.
void insertEntry(Project &p, JournalEntry e) {
  const std::string &t = entryTime(e);
  // upper_bound finds the first entry later than t, so a new entry goes after those with the same
  // time: adding 12:00 to 10:00, 12:00, 13:00 puts it third. t refers into e, so the search must
  // finish before e is moved.
  const auto at = std::upper_bound(
      p.journal.begin(), p.journal.end(), t,
      [](const std::string &time, const JournalEntry &x) { return time < entryTime(x); });
  p.journal.insert(at, std::move(e));
}

} // namespace polishsim::journal
