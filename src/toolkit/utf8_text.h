#pragma once

#include <QString>

#include <string>

// Text the Qt-free layers hand up, UTF-8 in a std::string, as the Qt layers hold it.
QString qString(const std::string& utf8);
