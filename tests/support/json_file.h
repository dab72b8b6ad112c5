// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/text_files.h"

namespace polishsim::test_support {

// The JSON object a program wrote; a file that is not valid JSON fails the test that reads it.
inline QJsonObject readJson(const std::filesystem::path &path) {
  QJsonParseError error{};
  const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(readBytes(path)), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << path << error.errorString().toStdString();
  return doc.object();
}

} // namespace polishsim::test_support
