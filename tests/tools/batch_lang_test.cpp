// SPDX-License-Identifier: GPL-3.0-or-later

// polishsim-batch --lang: the messages in the language asked for, else in the locale's (the
// tests run with a Japanese LC_MESSAGES); with English the Japanese ones are still in
// summary.json beside the English ones.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const QString kNoTable = QStringLiteral(" 指定したツール半径の面圧データはありません。");
const QString kNoTableEnglish =
    QStringLiteral(" There are no contact-pressure data for this tool radius.");

struct BatchOutcome {
  int status = -1;
  QString err;
  QJsonObject summary;
  bool hasSummary = false;
};

BatchOutcome runBatch(const fs::path &root, const QStringList &extra,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
  static int runs = 0;
  const fs::path out = root / ("out" + std::to_string(++runs));
  QProcess p;
  QStringList args{
      QStringLiteral("--settings"), QString::fromStdString((root / "olku.ini").string()),
      QStringLiteral("--set"),      QStringLiteral("TL=0.37"),
      QStringLiteral("--set"),      QStringLiteral("PP_FLG=1"),
      QStringLiteral("--run"),      QStringLiteral("polish")};
  args << extra << QStringLiteral("--out") << QString::fromStdString(out.string());
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(POLISHSIM_BATCH), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  BatchOutcome r;
  r.status = p.exitCode();
  r.err = QString::fromUtf8(p.readAllStandardError());
  std::ifstream in(out / "summary.json", std::ios::binary);
  if (in) {
    std::ostringstream s;
    s << in.rdbuf();
    r.summary = QJsonDocument::fromJson(QByteArray::fromStdString(s.str())).object();
    r.hasSummary = true;
  }
  return r;
}

class BatchLanguage : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    std::ofstream(folder.path() / "olku.ini") << "";
  }
  polishsim::test_support::TempFolder folder{"polishsim-lang"};
};

TEST_F(BatchLanguage, JapaneseInAJapaneseLocaleUnlessEnglishIsAskedFor) {
  for (const QStringList &lang : {QStringList{}, QStringList{"--lang", "ja"}}) {
    const BatchOutcome r = runBatch(folder.path(), lang);
    ASSERT_TRUE(r.hasSummary);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(kNoTable)) << r.err.toStdString();
    EXPECT_TRUE(r.summary.value("messages").toArray().contains(kNoTable));
    EXPECT_FALSE(r.summary.contains("messagesEnglish"));
    EXPECT_FALSE(r.summary.value("steps").toArray()[0].toObject().contains("messagesEnglish"));
  }
}

TEST_F(BatchLanguage, EnglishKeepsTheJapaneseMessagesBesideTheEnglishOnes) {
  const BatchOutcome r = runBatch(folder.path(), {"--lang", "en"});
  ASSERT_TRUE(r.hasSummary);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.contains(kNoTableEnglish)) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(kNoTable));
  const QJsonArray japanese = r.summary.value("messages").toArray();
  const QJsonArray english = r.summary.value("messagesEnglish").toArray();
  ASSERT_EQ(japanese.size(), english.size());
  const auto at = japanese.toVariantList().indexOf(kNoTable);
  ASSERT_GE(at, 0);
  EXPECT_EQ(english[at].toString(), kNoTableEnglish);
  const QJsonObject step = r.summary.value("steps").toArray()[0].toObject();
  EXPECT_EQ(step.value("messages").toArray(), QJsonArray{kNoTable});
  EXPECT_EQ(step.value("messagesEnglish").toArray(), QJsonArray{kNoTableEnglish});
}

// Without --lang the locale chooses, as for the window: the first of LC_ALL, LC_MESSAGES and
// LANG that is set; Japanese for ja_*, English otherwise and when none is set.
TEST_F(BatchLanguage, WithoutLangTheLocaleChooses) {
  const struct {
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    QStringList args;
    bool japanese;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", {}, true},
      {nullptr, "ja_JP.UTF-8", "C.UTF-8", {}, true},
      {"", "ja", "C.UTF-8", {}, true},
      {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", {}, false},
      {nullptr, nullptr, "C.UTF-8", {}, false},
      {nullptr, nullptr, nullptr, {}, false},
      {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", {}, false},
      {nullptr, nullptr, "jav_ID.UTF-8", {}, false},
      {"C.UTF-8", nullptr, nullptr, {"--lang", "ja"}, true},
      {nullptr, "ja_JP.UTF-8", nullptr, {"--lang", "en"}, false},
  };
  for (const auto &c : cases) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const std::pair<const char *, const char *> vars[] = {
        {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    std::string trace;
    for (const auto &[name, value] : vars) {
      env.remove(QString::fromLatin1(name));
      if (value != nullptr) {
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        trace += std::string(name) + "=" + value + " ";
      }
    }
    SCOPED_TRACE(trace + c.args.join(' ').toStdString());
    const BatchOutcome r = runBatch(folder.path(), c.args, env);
    ASSERT_TRUE(r.hasSummary);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.contains(kNoTable), c.japanese) << r.err.toStdString();
    EXPECT_EQ(r.err.contains(kNoTableEnglish), !c.japanese) << r.err.toStdString();
    EXPECT_EQ(r.summary.contains("messagesEnglish"), !c.japanese);
  }
}

TEST_F(BatchLanguage, AnotherLanguageIsAUsageError) {
  const BatchOutcome r = runBatch(folder.path(), {"--lang", "de"});
  EXPECT_EQ(r.status, 64);
  EXPECT_TRUE(r.err.contains("--lang takes ja or en: de")) << r.err.toStdString();
  EXPECT_FALSE(r.hasSummary);
}

} // namespace
