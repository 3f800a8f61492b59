// The debug console's scripts: a text file whose lines become worker requests.
//   # comment               skipped
//   AT...                   sent, then 500 ms of answers collected; "AT+CPIN=" also reads the SIM status
//   WAIT n                  n seconds of answers collected; "WAIT " with anything but a number is skipped
//   any other text          sent as it is (an SMS text, for example), then 500 ms of answers collected
//   empty line              skipped
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class QIODevice;

struct ScriptStep {
  enum Kind { SendAT, Receive, SimStatus };
  Kind kind = SendAT;
  QString text;            // SendAT
  uint32_t time100ms = 0;  // Receive

  bool operator==(const ScriptStep&) const = default;
};

// The requests of one line, in order.
QList<ScriptStep> scriptLineSteps(const QString& line);
// The requests of a whole script, read line by line; a read error ends the script there.
QList<ScriptStep> scriptSteps(QIODevice& file);
