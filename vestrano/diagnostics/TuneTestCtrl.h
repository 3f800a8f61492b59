// The tuning check on a reference transponder: tune it, then read the signal; a lock renames the
// row with the level found.
#pragma once

#include "TestStatusCtrl.h"
#include "models/Transponder.h"

class TuneTestCtrl : public TestStatusCtrl {
  Q_OBJECT
 public:
  explicit TuneTestCtrl(QWidget* parent = nullptr);

  // Also names the row "Tune " and the transponder's tune string.
  void SetTransponder(const vestrano::Transponder& tp);
  const vestrano::Transponder& transponder() const { return m_transponder; }

  void SetStatus(enTestStatus status) override;
  bool TestFinished() const override { return testIndex > 1; }
  int index() const { return testIndex; }

 protected:
  void step(Verdict verdict) override;

 private:
  int testIndex = 0;
  vestrano::Transponder m_transponder;
  bool m_hasTransponder = false;
};
