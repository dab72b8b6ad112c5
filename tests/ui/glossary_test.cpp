// SPDX-License-Identifier: GPL-3.0-or-later

// The glossary of the English texts (translations/glossary.txt): every caption it names has
// its English name, and no English text anywhere uses a name it rejects.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qtsupport/translation.h"

namespace polishsim {
namespace {

const QString kSourceRoot = QStringLiteral(POLISHSIM_SOURCE_DIR);

struct Term {
  QString context;
  QString source;
  QString english;
  QStringList rejected;
};

QString readText(const QString &path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

std::vector<Term> glossary() {
  std::vector<Term> terms;
  for (const QString &line : readText(kSourceRoot + "/translations/glossary.txt").split('\n')) {
    if (line.trimmed().isEmpty() || line.startsWith('#')) {
      continue;
    }
    const QStringList cells = line.split('|');
    EXPECT_EQ(cells.size(), 4) << line.toStdString();
    if (cells.size() != 4) {
      continue;
    }
    Term t{cells[0].trimmed(), cells[1].trimmed(), cells[2].trimmed(), {}};
    for (const QString &name : cells[3].split(',', Qt::SkipEmptyParts)) {
      if (!name.trimmed().isEmpty()) {
        t.rejected << name.trimmed();
      }
    }
    terms.push_back(t);
  }
  return terms;
}

// Every English text of the program: the translations of the .ts files, the manual pages and
// the README, each with where it stands.
std::vector<std::pair<std::string, QString>> englishTexts() {
  std::vector<std::pair<std::string, QString>> texts;
  const QDir translations(kSourceRoot + "/translations");
  for (const QString &name : translations.entryList({QStringLiteral("*_en.ts")}, QDir::Files)) {
    QXmlStreamReader xml(readText(translations.filePath(name)));
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement &&
          xml.name() == QLatin1String("translation")) {
        texts.emplace_back(name.toStdString(), xml.readElementText());
      }
    }
  }
  // Code spans of the README and the batch step names are names of their own.
  static const QRegularExpression code(QStringLiteral("`[^`]*`|repolish\\\\?-o(n|ff)"));
  for (const QString &name : {QStringLiteral("README.md"), QStringLiteral("man/polishsim.1.in"),
                              QStringLiteral("man/polishsim-batch.1.in")}) {
    const QStringList lines = readText(kSourceRoot + '/' + name).split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
      texts.emplace_back(name.toStdString() + ":" + std::to_string(n + 1),
                         QString(lines[n]).remove(code));
    }
  }
  return texts;
}

TEST(Glossary, EveryCaptionItNamesHasItsEnglishName) {
  const std::vector<Term> terms = glossary();
  ASSERT_GT(terms.size(), 10u);
  for (const Term &t : terms) {
    EXPECT_EQ(englishText(t.context.toUtf8().constData(), t.source), t.english)
        << t.context.toStdString() << " " << t.source.toStdString();
  }
}

TEST(Glossary, NoEnglishTextUsesARejectedName) {
  const std::vector<Term> terms = glossary();
  const auto texts = englishTexts();
  ASSERT_GT(texts.size(), 300u);
  for (const Term &t : terms) {
    for (const QString &name : t.rejected) {
      const QRegularExpression word(QStringLiteral("(^|[^\\w-])") +
                                    QRegularExpression::escape(name) +
                                    QStringLiteral("($|[^\\w-])"));
      for (const auto &[where, text] : texts) {
        EXPECT_FALSE(text.contains(word)) << where << " uses \"" << name.toStdString()
                                          << "\" (say \"" << t.english.toStdString() << "\")";
      }
    }
  }
}

} // namespace
} // namespace polishsim
