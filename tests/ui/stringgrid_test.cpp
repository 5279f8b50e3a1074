// A grid of many thousand rows makes items only for the rows in view and reads the rest from
// its source: the texts are all there (read, scrolled to, typed over), the items stay few, and
// a grid that becomes small again has an item for every cell the survey holds.
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "formdriver.h"

namespace {
int Items(const QTableWidget& grid) {
  int n = 0;
  for (int r = 0; r < grid.rowCount(); ++r)
    for (int c = 0; c < grid.columnCount(); ++c) n += grid.item(r, c) != nullptr ? 1 : 0;
  return n;
}

QString SourceText(int col, int row) { return col == 0 ? QString::number(row) : QStringLiteral("%1.%2").arg(row).arg(col); }
}  // namespace

class StringGridTest : public QObject {
  Q_OBJECT
 private slots:
  // Alone, with a source of 30,000 rows: only the rows around the view have items, every cell
  // reads its text, Ctrl+End and a page at a time bring rows in with their texts and drop the
  // ones left behind, and a value typed far down is reported for its row.
  void largeGridMakesItemsInViewOnly() {
    constexpr int kRows = 30000;
    StringGrid grid;
    grid.setColCount(3);
    grid.setCellSource(SourceText);
    grid.setRowCount(kRows + 1);
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    QVERIFY(grid.itemsInViewOnly());
    const int fewItems = 3 * 200;
    QVERIFY2(Items(grid) < fewItems, qPrintable(QString::number(Items(grid))));
    QVERIFY(grid.item(0, 1) != nullptr);
    QCOMPARE(grid.item(0, 1)->text(), QStringLiteral("1.1"));
    QCOMPARE(grid.item(0, 0)->flags(), Qt::ItemIsEnabled);  // the row numbers stay read-only
    QCOMPARE(grid.cell(2, kRows), QStringLiteral("30000.2"));  // out of view, from the source
    {
      // Set from outside: the source's own text makes no item, another is an edit like any.
      QSignalSpy set(&grid, &QTableWidget::itemChanged);
      grid.setCell(2, kRows - 1, QStringLiteral("29999.2"));
      QCOMPARE(grid.item(kRows - 2, 2), nullptr);
      grid.setCell(2, kRows - 1, QStringLiteral("8"));
      QCOMPARE(grid.cell(2, kRows - 1), QStringLiteral("8"));
      QCOMPARE(set.count(), 1);
    }

    grid.setFocus();
    grid.setCurrentCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.currentDataRow(), kRows);
    QVERIFY(grid.item(kRows - 1, 2) != nullptr);
    QCOMPARE(grid.item(kRows - 1, 2)->text(), QStringLiteral("30000.2"));
    for (int i = 0; i < 100; ++i) QTest::keyClick(&grid, Qt::Key_PageUp);
    QVERIFY(grid.currentDataRow() < kRows - 500);
    QVERIFY(grid.item(grid.currentRow(), 1) != nullptr);
    QCOMPARE(grid.item(grid.currentRow(), 1)->text(), SourceText(1, grid.currentDataRow()));
    QVERIFY2(Items(grid) < 2 * fewItems, qPrintable(QString::number(Items(grid))));
    QCOMPARE(grid.item(0, 1), nullptr);  // the first rows were dropped on the way

    QSignalSpy edited(&grid, &QTableWidget::itemChanged);
    const int row = grid.currentDataRow();
    QTest::keyClick(&grid, Qt::Key_4);  // opens the cell's editor
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(edited.count(), 1);
    const auto* typed = edited.at(0).at(0).value<QTableWidgetItem*>();
    QCOMPARE(typed->row() + 1, row);
    QCOMPARE(typed->text(), QStringLiteral("42"));
  }

  // A grid of up to kRowsWithItems rows is filled by its owner, an item per cell, as before.
  void smallGridKeepsItsItems() {
    StringGrid grid;
    grid.setColCount(3);
    grid.setCellSource(SourceText);
    grid.setRowCount(StringGrid::kRowsWithItems + 1);
    QVERIFY(!grid.itemsInViewOnly());
    QCOMPARE(grid.cell(1, 4000), QString());
    grid.setCell(1, 4000, QStringLiteral("x"));
    QVERIFY(grid.item(3999, 1) != nullptr);
    QCOMPARE(grid.cell(1, 4000), QStringLiteral("x"));
  }

  // In the window: 20,000 rows of a four-pole line pasted show the survey's texts, the last row
  // can be reached and typed over, undo takes the grid back to its 13 rows, every cell with an
  // item holding the survey's text, and redo shows the rows again.
  void pastedRowsInTheWindow() {
    FormDriver d;
    TInputDataForm& f = *d.form;
    d.chooseDataType(dtFourPoleProfile);
    constexpr int kRows = 20000;
    QString text;
    for (int r = 1; r <= kRows; ++r) text += QStringLiteral("%1\t50\t20\t%2\n").arg(10 * r).arg(100 + r % 50);
    QGuiApplication::clipboard()->setText(text);
    d.startAt(1, 1);
    d.press(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(d.dialogs.messages.isEmpty());
    QCOMPARE(f.SG->rowCount(), kRows + 1);
    QVERIFY(f.SG->itemsInViewOnly());
    QVERIFY(Items(*f.SG) < 7 * 400);
    QCOMPARE(f.SG->cell(1, kRows), QString::number(10 * kRows));
    QCOMPARE(f.SG->cell(0, kRows), QString::number(kRows));

    d.press(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(d.currentCell().second, kRows);
    d.startAt(4, kRows);
    d.keys(QStringLiteral("77"));
    d.press(Qt::Key_Return);
    QCOMPARE(QString::fromStdString(f.survey().form().grid.cell(4, kRows)), QStringLiteral("77"));
    QCOMPARE(f.SG->cell(4, kRows), QStringLiteral("77"));

    d.press(Qt::Key_Z, Qt::ControlModifier);  // the typed value
    QCOMPARE(f.SG->cell(4, kRows), QString::number(100 + kRows % 50));
    d.press(Qt::Key_Z, Qt::ControlModifier);  // the paste
    QVERIFY(!f.SG->itemsInViewOnly());
    QVERIFY(f.SG->rowCount() < 100);
    const GridTexts& g = f.survey().form().grid;
    for (int r = 1; r < g.rows(); ++r) {
      for (int c = 0; c < g.cols(); ++c) {
        const QString want = QString::fromStdString(g.cell(c, r));
        const QTableWidgetItem* it = f.SG->item(r - 1, c);
        QCOMPARE(it != nullptr ? it->text() : QString(), want);
      }
    }
    d.press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.SG->rowCount(), kRows + 1);
    QCOMPARE(f.SG->cell(1, kRows - 1), QString::number(10 * (kRows - 1)));
    f.SG->scrollToTop();
    QVERIFY(f.SG->item(0, 1) != nullptr);
    QCOMPARE(f.SG->item(0, 1)->text(), QStringLiteral("10"));
  }
};

QTEST_MAIN(StringGridTest)
#include "stringgrid_test.moc"
