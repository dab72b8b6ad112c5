// SPDX-License-Identifier: GPL-3.0-or-later

#include "measure/measured_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace polishsim {

namespace {

// The path text for messages, as UTF-8.
std::string displayPath(const std::filesystem::path &path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

std::string lineText(int line) { return "  " + std::to_string(line) + " 行目: "; }

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v'; };
  while (!s.empty() && blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    unsigned int cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07u;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0u) != 0x80u) {
        return false;
      }
      cp = (cp << 6u) | (c & 0x3Fu);
    }
    const unsigned int least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

enum class NumberProblem { None, NotANumber, NotFinite };

// A whole token as a number: optional sign, digits with '.', optional exponent.
NumberProblem readToken(std::string_view token, double &out) {
  std::string_view t = token;
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
  }
  if (t.empty()) {
    return NumberProblem::NotANumber;
  }
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  if (r.ptr != t.data() + t.size()) {
    return NumberProblem::NotANumber;
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Far below the smallest double it is zero for every purpose here; far above, infinite.
    const std::string_view exponent = t.substr(std::min(t.find_first_of("eE"), t.size()));
    if (exponent.size() > 1 && exponent[1] == '-') {
      out = 0;
      return NumberProblem::None;
    }
    return NumberProblem::NotFinite;
  }
  if (r.ec != std::errc()) {
    return NumberProblem::NotANumber;
  }
  return std::isfinite(out) ? NumberProblem::None : NumberProblem::NotFinite;
}

// The tokens of a data line: separated by blanks, tabs or commas.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  const auto sep = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && sep(line[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && !sep(line[i])) {
      ++i;
    }
    if (i > start) {
      fields.push_back(line.substr(start, i - start));
    }
  }
  return fields;
}

struct HeaderValue {
  std::string text;
  int line = 0;
};

struct DataLine {
  std::vector<std::string_view> fields;
  int line = 0;
};

constexpr std::array<std::string_view, 12> kKnownKeys = {
    "format", "diameter",  "radius",     "source",    "zoneradius", "units",
    "kind",   "reference", "wavelength", "numbering", "reduction",  "readingerror"};

// The header keys each format takes (format, diameter and radius are common to all).
bool keyBelongsTo(std::string_view key, MeasuredFormat format) {
  if (key == "format" || key == "diameter" || key == "radius") {
    return true;
  }
  switch (format) {
  case MeasuredFormat::Foucault:
    return key == "source" || key == "zoneradius" || key == "reduction" || key == "readingerror";
  case MeasuredFormat::Profile:
    return key == "units" || key == "kind" || key == "reference" || key == "wavelength";
  case MeasuredFormat::Zernike:
    return key == "units" || key == "kind" || key == "numbering" || key == "wavelength";
  }
  return false;
}

std::string_view formatName(MeasuredFormat format) {
  switch (format) {
  case MeasuredFormat::Foucault:
    return "foucault";
  case MeasuredFormat::Profile:
    return "profile";
  case MeasuredFormat::Zernike:
    return "zernike";
  }
  return "";
}

// The key as the file's author would spell it in a message.
std::string_view keySpelling(std::string_view key) {
  if (key == "zoneradius") {
    return "zoneRadius";
  }
  return key == "readingerror" ? std::string_view("readingError") : key;
}

class Parser {
public:
  explicit Parser(std::string_view bytes) : m_bytes(bytes) {}

  MeasuredRead run() {
    MeasuredRead result;
    if (!scan() || !readHeader() || !readData()) {
      result.problem = m_problem;
      return result;
    }
    result.mirror = std::move(m_mirror);
    return result;
  }

private:
  bool fail(std::string text) {
    m_problem = std::move(text);
    return false;
  }

  bool scan() {
    std::string_view text = m_bytes;
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
      return fail("  測定ファイルが UTF-16 で保存されています。UTF-8 で保存し直してください。");
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
      text.remove_prefix(3);
    }
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string_view raw = text.substr(start, end - start);
      ++number;
      start = end + 1;
      if (raw.find('\0') != std::string_view::npos) {
        return fail(lineText(number) +
                    "文字コードが UTF-8 ではありません（UTF-16 など）。UTF-8 で保存し直して"
                    "ください。");
      }
      if (!isUtf8(raw)) {
        return fail(lineText(number) +
                    "文字コードが UTF-8 ではありません（Shift_JIS など）。UTF-8 で保存し直して"
                    "ください。");
      }
      const std::string_view line = trim(raw);
      if (line.empty() || line.front() == '#' || line.front() == ';') {
        continue;
      }
      const std::size_t eq = line.find('=');
      if (eq != std::string_view::npos) {
        const std::string key = lower(trim(line.substr(0, eq)));
        if (std::find(kKnownKeys.begin(), kKnownKeys.end(), key) == kKnownKeys.end()) {
          return fail(lineText(number) + "見出し「" + std::string(trim(line.substr(0, eq))) +
                      "」は使えません（format, diameter, radius, source, zoneRadius, reduction, "
                      "readingError, units, kind, reference, wavelength, numbering のどれか）。");
        }
        const auto found = m_header.find(key);
        if (found != m_header.end()) {
          return fail(lineText(number) + "見出し " + std::string(keySpelling(key)) +
                      " が二度あります（" + std::to_string(found->second.line) +
                      " 行目にもあります）。");
        }
        m_header[key] = HeaderValue{std::string(trim(line.substr(eq + 1))), number};
        continue;
      }
      m_data.push_back(DataLine{splitFields(line), number});
    }
    return true;
  }

  const HeaderValue *header(std::string_view key) const {
    const auto found = m_header.find(std::string(key));
    return found == m_header.end() ? nullptr : &found->second;
  }

  bool required(std::string_view key, const HeaderValue *&out) {
    out = header(key);
    if (out == nullptr) {
      return fail("  format = " + std::string(formatName(m_mirror.format)) + " には見出し " +
                  std::string(keySpelling(key)) + " = … の行が必要です。");
    }
    return true;
  }

  // A header value among fixed words; the chosen index in `index`.
  bool choice(std::string_view key, std::initializer_list<std::string_view> words, int &index) {
    const HeaderValue *v = nullptr;
    if (!required(key, v)) {
      return false;
    }
    const std::string value = lower(v->text);
    int k = 0;
    std::string list;
    for (const std::string_view w : words) {
      if (value == w) {
        index = k;
        return true;
      }
      list += (k == 0 ? "" : "、") + std::string(w);
      ++k;
    }
    return fail(lineText(v->line) + std::string(keySpelling(key)) + " の「" + v->text +
                "」は使えません（" + list + " のどれか）。");
  }

  bool number(int line, std::string_view what, std::string_view token, double &out) {
    switch (readToken(token, out)) {
    case NumberProblem::None:
      return true;
    case NumberProblem::NotFinite:
      return fail(lineText(line) + std::string(what) + "「" + std::string(token) +
                  "」が有限の数値ではありません（NaN や無限大は使えません）。");
    case NumberProblem::NotANumber:
      break;
    }
    return fail(lineText(line) + std::string(what) + "「" + std::string(token) +
                "」は数値ではありません（小数点は「.」です）。");
  }

  bool positive(std::string_view key, std::string_view what, double &out) {
    const HeaderValue *v = nullptr;
    if (!required(key, v) || !number(v->line, what, v->text, out)) {
      return false;
    }
    if (!(out > 0)) {
      return fail(lineText(v->line) + std::string(what) + "は 0 より大きくしてください（" +
                  v->text + "）。");
    }
    return true;
  }

  bool readHeader() {
    const HeaderValue *format = header("format");
    if (format == nullptr) {
      return fail("  見出し format = … の行がありません（foucault、profile、zernike のどれか）。");
    }
    const std::string name = lower(format->text);
    if (name == "foucault") {
      m_mirror.format = MeasuredFormat::Foucault;
    } else if (name == "profile") {
      m_mirror.format = MeasuredFormat::Profile;
    } else if (name == "zernike") {
      m_mirror.format = MeasuredFormat::Zernike;
    } else {
      return fail(lineText(format->line) + "format「" + format->text +
                  "」は読めません（foucault、profile、zernike のどれか）。");
    }
    for (const auto &[key, value] : m_header) {
      if (!keyBelongsTo(key, m_mirror.format)) {
        return fail(lineText(value.line) + "見出し " + std::string(keySpelling(key)) +
                    " は format = " + std::string(formatName(m_mirror.format)) +
                    " では使えません。");
      }
    }
    if (!positive("diameter", "直径 diameter ", m_mirror.diameter) ||
        !positive("radius", "曲率半径 radius ", m_mirror.radius)) {
      return false;
    }
    int k = 0;
    if (m_mirror.format == MeasuredFormat::Foucault) {
      if (!choice("source", {"moving", "fixed"}, k)) {
        return false;
      }
      m_mirror.fixedSource = k == 1;
      if (header("zoneradius") != nullptr) {
        if (!choice("zoneradius", {"mean", "rms", "carlin"}, k)) {
          return false;
        }
        m_mirror.zoneRadius = k == 0   ? ZoneRadiusRule::Mean
                              : k == 1 ? ZoneRadiusRule::Rms
                                       : ZoneRadiusRule::Carlin;
      }
      if (header("reduction") != nullptr) {
        if (!choice("reduction", {"field", "smooth"}, k)) {
          return false;
        }
        m_mirror.reduction = k == 0 ? ReductionMethod::Field : ReductionMethod::Smooth;
      }
      if (const HeaderValue *v = header("readingerror")) {
        if (!number(v->line, "読みの誤差 readingError ", v->text, m_mirror.readingError)) {
          return false;
        }
        if (m_mirror.readingError < 0) {
          return fail(lineText(v->line) + "読みの誤差 readingError は 0 以上にしてください（" +
                      v->text + " mm）。");
        }
      }
      return true;
    }
    if (!choice("units", {"nm", "um", "mm", "waves"}, k)) {
      return false;
    }
    m_mirror.units = static_cast<ValueUnits>(k);
    if (m_mirror.units == ValueUnits::Waves || header("wavelength") != nullptr) {
      if (!positive("wavelength", "波長 wavelength ", m_mirror.wavelength)) {
        return false;
      }
    }
    if (!choice("kind", {"surface", "wavefront"}, k)) {
      return false;
    }
    m_mirror.kind = k == 0 ? ErrorKind::Surface : ErrorKind::Wavefront;
    if (m_mirror.format == MeasuredFormat::Profile) {
      if (!choice("reference", {"paraboloid", "sag"}, k)) {
        return false;
      }
      m_mirror.reference = k == 0 ? ProfileReference::Paraboloid : ProfileReference::Sag;
      if (m_mirror.reference == ProfileReference::Sag && m_mirror.kind == ErrorKind::Wavefront) {
        return fail(lineText(header("reference")->line) +
                    "reference = sag（面の高さそのもの）は kind = surface とだけ使えます。");
      }
      return true;
    }
    if (!choice("numbering", {"fringe", "noll"}, k)) {
      return false;
    }
    m_mirror.numbering = k == 0 ? ZernikeNumbering::Fringe : ZernikeNumbering::Noll;
    return true;
  }

  bool fieldCount(const DataLine &d, std::size_t count, std::string_view what) {
    if (d.fields.size() != count) {
      return fail(lineText(d.line) + std::string(what) + "（数値が " +
                  std::to_string(d.fields.size()) + " 個あります）。");
    }
    return true;
  }

  bool readData() {
    switch (m_mirror.format) {
    case MeasuredFormat::Foucault:
      return readZones();
    case MeasuredFormat::Profile:
      return readProfile();
    case MeasuredFormat::Zernike:
      return readTerms();
    }
    return false;
  }

  double rim() const { return m_mirror.diameter / 2; }

  bool readZones() {
    for (const DataLine &d : m_data) {
      FoucaultZone z;
      z.line = d.line;
      if (!fieldCount(d, 3,
                      "ゾーンの行は 内側の縁、外側の縁（mm）、ナイフエッジの読み（mm）の 3 "
                      "つの数値です") ||
          !number(d.line, "内側の縁", d.fields[0], z.inner) ||
          !number(d.line, "外側の縁", d.fields[1], z.outer) ||
          !number(d.line, "読み", d.fields[2], z.reading)) {
        return false;
      }
      if (z.inner < 0) {
        return fail(lineText(d.line) + "ゾーンの内側の縁が負です（" + std::string(d.fields[0]) +
                    " mm）。");
      }
      if (!(z.outer > z.inner)) {
        return fail(lineText(d.line) + "ゾーンの外側の縁が内側の縁より外にありません。");
      }
      if (z.outer > rim()) {
        return fail(lineText(d.line) + "ゾーンの外側の縁 " + std::string(d.fields[1]) +
                    " mm が鏡の縁（半径 " + formatPlain(rim()) + " mm）を超えています。");
      }
      if (!m_mirror.zones.empty() && z.inner < m_mirror.zones.back().outer) {
        return fail(lineText(d.line) + "ゾーンが中心から外へ順に並んでいません（前のゾーン、" +
                    std::to_string(m_mirror.zones.back().line) + " 行目と重なるか内側です）。");
      }
      m_mirror.zones.push_back(z);
    }
    if (m_mirror.zones.size() < 3) {
      return fail("  ゾーンが " + std::to_string(m_mirror.zones.size()) +
                  " つしかありません。3 つ以上のゾーンの読みが必要です。");
    }
    return true;
  }

  bool readProfile() {
    for (const DataLine &d : m_data) {
      ProfilePoint p;
      p.line = d.line;
      if (!fieldCount(d, 2, "プロファイルの行は 半径 r（mm）と値の 2 つの数値です") ||
          !number(d.line, "半径", d.fields[0], p.r) ||
          !number(d.line, "値", d.fields[1], p.value)) {
        return false;
      }
      if (p.r < 0) {
        return fail(lineText(d.line) + "半径が負です（" + std::string(d.fields[0]) + " mm）。");
      }
      if (!m_mirror.points.empty() && !(p.r > m_mirror.points.back().r)) {
        return fail(lineText(d.line) + "半径が前の点（" +
                    std::to_string(m_mirror.points.back().line) + " 行目）より大きくありません。");
      }
      if (p.r > rim() * (1 + 1e-9)) {
        return fail(lineText(d.line) + "半径 " + std::string(d.fields[0]) + " mm が鏡の縁（半径 " +
                    formatPlain(rim()) + " mm）を超えています。");
      }
      m_mirror.points.push_back(p);
    }
    if (m_mirror.points.size() < 3) {
      return fail("  プロファイルの点が " + std::to_string(m_mirror.points.size()) +
                  " つしかありません。3 つ以上必要です。");
    }
    if (m_mirror.points.front().r > 0.1 * rim()) {
      return fail(lineText(m_mirror.points.front().line) +
                  "プロファイルが中心から始まっていません（最初の点が半径の 10 % より外です）。");
    }
    if (m_mirror.points.back().r < rim() * (1 - 1e-9)) {
      return fail(lineText(m_mirror.points.back().line) + "プロファイルが鏡の縁（半径 " +
                  formatPlain(rim()) + " mm）まで届いていません。");
    }
    return true;
  }

  // A term's name: its index in the file's numbering, with or without a leading Z.
  bool readTerms() {
    std::map<int, int> seen; // index -> line
    for (const DataLine &d : m_data) {
      if (!fieldCount(d, 2, "ゼルニケ項の行は 項の名前（Z9 など）と係数の 2 つです")) {
        return false;
      }
      std::string_view name = d.fields[0];
      const std::string shown(name);
      if (!name.empty() && (name.front() == 'Z' || name.front() == 'z')) {
        name.remove_prefix(1);
      }
      int index = 0;
      const auto r = std::from_chars(name.data(), name.data() + name.size(), index);
      if (name.empty() || r.ec != std::errc() || r.ptr != name.data() + name.size() || index < 1) {
        return fail(lineText(d.line) + "項の名前「" + shown +
                    "」が読めません（Z9 のように番号で書いてください）。");
      }
      const auto dup = seen.find(index);
      if (dup != seen.end()) {
        return fail(lineText(d.line) + "項 Z" + std::to_string(index) + " が二度あります（" +
                    std::to_string(dup->second) + " 行目にもあります）。");
      }
      seen[index] = d.line;
      ZernikeTerm t;
      t.name = std::string("Z").append(std::to_string(index));
      t.line = d.line;
      if (!number(d.line, "係数", d.fields[1], t.value)) {
        return false;
      }
      int degree = -1;
      bool symmetric = false;
      if (m_mirror.numbering == ZernikeNumbering::Fringe) {
        if (index > 37) {
          return fail(lineText(d.line) + "フリンジ番号は Z37 までです（" + t.name + "）。");
        }
        const int root = static_cast<int>(std::lround(std::sqrt(index)));
        if (root * root == index) {
          symmetric = true;
          degree = 2 * (root - 1);
        } else if (index == 37) {
          symmetric = true;
          degree = 12;
        }
      } else {
        // Degree n holds the Noll indices up to (n + 1)(n + 2) / 2; the bound is checked
        // first so that the search below stays short and in range for any index.
        constexpr int kMaxDegree = 20;
        constexpr int kMaxIndex = (kMaxDegree + 1) * (kMaxDegree + 2) / 2;
        if (index > kMaxIndex) {
          return fail(lineText(d.line) + "Noll 番号は 20 次（Z" + std::to_string(kMaxIndex) +
                      "）までです（" + t.name + "）。");
        }
        int n = 0;
        while ((n + 1) * (n + 2) / 2 < index) {
          ++n;
        }
        if (n % 2 == 0 && index == n * (n + 1) / 2 + 1) {
          symmetric = true;
          degree = n;
        }
        t.normalised = true;
      }
      // Piston and tilt do not change the figure.
      if (index <= 3) {
        continue;
      }
      if (!symmetric) {
        return fail(lineText(d.line) + t.name +
                    " は回転対称の項ではないので使えません（この模型の鏡は回転対称です。"
                    "回転対称の項は " +
                    (m_mirror.numbering == ZernikeNumbering::Fringe
                         ? std::string("フリンジ番号 Z4, Z9, Z16, Z25, Z36, Z37")
                         : std::string("Noll 番号 Z4, Z11, Z22, Z37, …")) +
                    "）。");
      }
      t.degree = degree;
      m_mirror.terms.push_back(t);
    }
    if (seen.empty()) {
      return fail("  ゼルニケ項の行がありません。");
    }
    return true;
  }

  static std::string formatPlain(double v) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%g", v);
    return buffer.data();
  }

  std::string_view m_bytes;
  std::string m_problem;
  std::map<std::string, HeaderValue> m_header;
  std::vector<DataLine> m_data;
  MeasuredMirror m_mirror;
};

} // namespace

MeasuredRead parseMeasuredMirror(std::string_view bytes) { return Parser(bytes).run(); }

MeasuredRead readMeasuredMirror(const std::filesystem::path &path) {
  MeasuredRead result;
  const std::string where = "\n  " + displayPath(path);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    result.problem = "  測定ファイルがありません。" + where;
    return result;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    result.problem = "  測定ファイルではありません（フォルダなど）。" + where;
    return result;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMeasuredFileMaxBytes) {
    result.problem = "  測定ファイルが大きすぎます（4 MB まで）。" + where;
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!in && !in.eof()) {
    result.problem = "  測定ファイルを読めません。" + where;
    return result;
  }
  if (bytes.size() > kMeasuredFileMaxBytes) {
    result.problem = "  測定ファイルが大きすぎます（4 MB まで）。" + where;
    return result;
  }
  result = parseMeasuredMirror(bytes);
  if (!result.mirror) {
    result.problem += where;
  }
  return result;
}

double surfaceMillimetresPerUnit(const MeasuredMirror &mirror) {
  double perUnit = 1;
  switch (mirror.units) {
  case ValueUnits::Nanometre:
    perUnit = 1e-6;
    break;
  case ValueUnits::Micrometre:
    perUnit = 1e-3;
    break;
  case ValueUnits::Millimetre:
    perUnit = 1;
    break;
  case ValueUnits::Waves:
    perUnit = mirror.wavelength * 1e-6;
    break;
  }
  return mirror.kind == ErrorKind::Wavefront ? perUnit / 2 : perUnit;
}

} // namespace polishsim
