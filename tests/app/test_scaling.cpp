// The windows at 200% (QT_SCALE_FACTOR=2, as on a monitor of 192 dots per inch): every window
// and every designed control covers twice its design rectangle in device pixels, the texts
// still fit their controls, and the grid's filter row, navigator and row indicator hold their
// contents without overlapping.
#include "DataGrid.h"
#include "FilterHeader.h"
#include "GridNavigator.h"
#include "GridTableView.h"
#include "RowIndicator.h"
#include "Startup.h"
#include "TestApplication.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fMenuImportKalvoro.h"
#include "u_frmLogin.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <vector>

namespace {

constexpr int scale = 2;

struct Designed {
    const char *name;
    QRect rect; // in the window's client area, at 96 dots per inch; an empty size: position only
};

class Scaled : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Read once, when the application object is made.
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
        testapp::ensureApplication();
    }
    void SetUp() override {
#ifdef _WIN32
        // Windows scales a window by its monitor's dots per inch, which QT_SCALE_FACTOR does not
        // stand for there: with it, Qt's Windows fonts grow by the factor in logical pixels too,
        // so texts come out twice as wide as at 200% on a monitor. A real Windows PC checks this.
        GTEST_SKIP() << "200% is the monitor's on Windows; QT_SCALE_FACTOR doubles Qt's Windows fonts";
#endif
        startup::createInstances();
    }
    void TearDown() override { startup::destroyInstances(); }

    // The window's client area and each control in device pixels are twice the design.
    static void expectTwiceTheDesign(QWidget *window, QSize designClient, const std::vector<Designed> &controls) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_DOUBLE_EQ(window->devicePixelRatioF(), scale) << "the scale factor is not in effect";
        EXPECT_EQ(window->grab().size(), designClient * scale) << window->objectName().toStdString();
        for (const Designed &d : controls) {
            auto *c = window->findChild<QWidget *>(QString::fromLatin1(d.name));
            ASSERT_NE(c, nullptr) << d.name;
            const QRect device(c->mapTo(window, QPoint(0, 0)) * scale, c->size() * scale);
            EXPECT_EQ(device.topLeft(), d.rect.topLeft() * scale) << d.name;
            if (!d.rect.size().isEmpty()) {
                EXPECT_EQ(device.size(), d.rect.size() * scale) << d.name;
                EXPECT_EQ(c->grab().size(), d.rect.size() * scale) << d.name;
            }
        }
    }

    // Every visible label and button of the window shows its whole text at this scale.
    static void expectTextsFit(QWidget *window) {
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(window) || l->text().isEmpty() || l->wordWrap())
                continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->objectName().toStdString() << " \"" << l->text().toStdString() << '"';
            EXPECT_LE(l->fontMetrics().height(), l->contentsRect().height()) << l->objectName().toStdString();
        }
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(window) || b->text().isEmpty())
                continue;
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width())
                << b->objectName().toStdString() << " \"" << b->text().toStdString() << '"';
            EXPECT_LE(b->fontMetrics().height(), b->height()) << b->objectName().toStdString();
        }
    }
};

TEST_F(Scaled, MenuWindowInBothStates) {
    fMenuImportKalvoro->show();
    expectTwiceTheDesign(fMenuImportKalvoro, {438, 223},
                         {{"PanelLogin", {0, 0, 438, 57}}, {"Label1", {254, 0, 179, 15}}, {"ButtonLogin", {16, 15, 89, 30}}});
    expectTextsFit(fMenuImportKalvoro);

    fMenuImportKalvoro->showSignedIn(QStringLiteral("zelto_demo"), QStringLiteral("operator"));
    expectTwiceTheDesign(fMenuImportKalvoro, {438, 223},
                         {{"PanelMenu", {0, 0, 438, 223}},
                          {"Label2", {254, 2, 179, 15}},
                          {"LabelDataBase", {6, 2, 0, 0}},
                          {"LabelUser", {6, 23, 0, 0}},
                          {"Shape1", {0, 44, 438, 2}},
                          {"ButtonPreluareComenzi", {16, 64, 137, 25}}});
    expectTextsFit(fMenuImportKalvoro);
}

TEST_F(Scaled, LoginWindow) {
    fMenuImportKalvoro->show();
    frmLogin->show();
    expectTwiceTheDesign(frmLogin, {362, 158},
                         {{"Label1", {16, 24, 0, 0}},
                          {"Label2", {16, 56, 0, 0}},
                          {"Label3", {16, 88, 0, 0}},
                          {"Edit1", {77, 22, 268, 21}},
                          {"Edit2", {77, 54, 268, 21}},
                          {"Edit3", {77, 86, 268, 21}},
                          {"Button1", {77, 120, 75, 30}}});
    expectTextsFit(frmLogin);
    // The labels end before the boxes begin.
    for (QLabel *l : frmLogin->findChildren<QLabel *>())
        EXPECT_LT(l->geometry().right(), 77) << l->objectName().toStdString();
    frmLogin->hide();
}

TEST_F(Scaled, WorkbenchWindowAndItsGrid) {
    fMenuImportKalvoro->show();
    fImportKalvoroCmdC->show();
    // The controls of the group box (at 163, 25) are given in the window's client area.
    expectTwiceTheDesign(fImportKalvoroCmdC, {1322, 685},
                         {{"Label2", {8, -2, 243, 21}},
                          {"Label1", {8, 34, 142, 21}},
                          {"GroupBox1", {163, 25, 285, 45}},
                          {"Label7", {170, 44, 0, 0}},
                          {"cxDateEditDataIncep", {267, 41, 89, 21}},
                          {"ButtonCauta", {364, 40, 75, 25}},
                          {"ButtonPreluareComenzi", {467, 40, 143, 25}},
                          {"ButtonImportToateCmd", {632, 8, 190, 25}},
                          {"ButtonImportCmd", {632, 40, 190, 25}},
                          {"ButtonConfirmareCmd", {844, 40, 113, 25}},
                          {"ButtonVeziJson", {979, 40, 113, 25}},
                          {"cxGrid1", {8, 76, 1306, 545}},
                          {"Label3", {8, 623, 0, 0}},
                          {"cxDBMemo1", {8, 644, 1306, 37}}});
    expectTextsFit(fImportKalvoroCmdC);

    // The grid's parts hold what they show, one under the other, inside the grid.
    wik::grid::DataGrid *grid = fImportKalvoroCmdC->cxGrid1;
    const QRect gridRect = grid->rect();
    auto inGrid = [grid](QWidget *w) { return QRect(w->mapTo(grid, QPoint(0, 0)), w->size()); };
    wik::grid::FilterHeader *header = grid->filterHeader();
    const QRect headerRect = inGrid(header);
    for (QLineEdit *editor : header->findChildren<QLineEdit *>()) {
        if (!editor->isVisibleTo(grid))
            continue;
        const QRect e = inGrid(editor);
        EXPECT_GE(e.top(), headerRect.top()) << editor->objectName().toStdString();
        EXPECT_LE(e.bottom(), headerRect.bottom()) << editor->objectName().toStdString();
        EXPECT_GE(editor->height(), editor->fontMetrics().height()) << editor->objectName().toStdString();
        // The filter strip lies under the captions, which keep room for their text.
        EXPECT_GE(e.top() - headerRect.top(), header->fontMetrics().height()) << editor->objectName().toStdString();
    }
    wik::grid::GridNavigator *navigator = grid->navigator();
    const QRect nav = inGrid(navigator);
    EXPECT_TRUE(gridRect.contains(nav));
    EXPECT_GE(navigator->height(), navigator->minimumSizeHint().height());
    EXPECT_GE(nav.top(), inGrid(grid->tableView()).bottom());
    for (QWidget *child : navigator->findChildren<QWidget *>())
        if (child->isVisibleTo(navigator)) {
            EXPECT_TRUE(navigator->rect().contains(child->geometry())) << child->objectName().toStdString();
        }
    wik::grid::RowIndicator *indicator = grid->rowIndicator();
    const QRect ind = inGrid(indicator);
    EXPECT_TRUE(gridRect.contains(ind));
    EXPECT_LE(ind.right(), inGrid(grid->tableView()->viewport()).left());
    EXPECT_GE(indicator->width(), indicator->fontMetrics().height() / 2);
}

} // namespace
