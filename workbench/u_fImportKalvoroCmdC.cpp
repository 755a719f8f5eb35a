/*
 * Lists the orders logged in log_kalvoro since a chosen date and runs the actions on them:
 * fetching new orders from the web service, importing one or all of them into the company
 * database, sending their feedback, and showing an order's JSON. The constructor builds one query
 * over the log, two stored procedures and the widgets. The grid, the err_la_import memo and the
 * row marks all read the query through dsouLogKalvoro. Each action holds one company session for
 * its statements and makes the read-only query writable only for its own length. Failures of an
 * import or a feedback are written into the row's err_la_import rather than raised.
 */
#include "u_fImportKalvoroCmdC.h"

#include "Anchors.h"
#include "Application.h"
#include "DBMemo.h"
#include "DataGrid.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FilterDropDown.h"
#include "FilterHeader.h"
#include "FilterPanel.h"
#include "FormLook.h"
#include "GridContextMenu.h"
#include "GroupByBox.h"
#include "JsonText.h"
#include "PgConnection.h"
#include "PgQuery.h"
#include "PgStoredProc.h"
#include "WaitCursor.h"
#include "u_dmCon.h"
#include "u_fJsonPretty.h"
#include "u_fProc_Kalvoro.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShowEvent>

#include <memory>

// Global pointer to the window; it is null until assigned, and the screenshot tool checks it
// before use.
TfImportKalvoroCmdC *fImportKalvoroCmdC = nullptr;

using wik::db::FieldDef;
using wik::db::FieldKind;
using wik::grid::DisplayKind;
using wik::grid::GridColumn;

// Thrown by refreshKeeping. ButtonImportCmdClick rethrows it, so the walk over all orders stops on
// it instead of passing over it quietly.
OrderNotListed::OrderNotListed(const QString &id)
    : wik::Error(("Comanda " + id + " nu mai apare in lista.").toStdString()) {}

namespace {

// The client size that every wik::place rectangle is given in; the window also starts at this
// size.
constexpr QSize designClient(1322, 685);

// Pulls four values out of the order JSON. Rows run from the start date through today with both
// ends included; with FormShow's default of ten days back, that is eleven days. Newest created_at
// comes first, then client, then location.
const QString logQuery = QStringLiteral(
    "select *, \n"
    "       cmd_c_json::json->>'client_full_name'               as client_full_name,\n"
    "       cmd_c_json::json->>'location'                       as location,\n"
    "       cast(cmd_c_json::json->>'created_at' as timestamp)  as created_at,\n"
    "       cast(cmd_c_json::json->>'delivery_date' as date)    as delivery_date\n"
    "from log_kalvoro\n"
    "where cast(data_ins_log as date) between :pDataIncep and current_date\n"
    "order by cast(cmd_c_json::json->>'created_at' as timestamp) desc,\n"
    "         cmd_c_json::json->>'client_full_name',\n"
    "         cmd_c_json::json->>'location'                \n"
    ";");

// The declared fields of the order log, in this order (the grid's columns refer to them).
enum LogField {
    // These numbers are also model columns: orderStateMark, cxDBMemo1, displayText and logColumns
    // index by them. They must stay in step with logFields.
    fIdCmdC, fCmdCJson, fErrLaImport, fDataInsLog, fDataDocZelto, fTipDocZelto, fNrDocZelto,
    fDataFeedback, fClientFullName, fLocation, fCreatedAt, fDeliveryDate
};

// The last four entries are the values the query derives from cmd_c_json, not columns stored in
// log_kalvoro.
const FieldDef logFields[] = {
    {QStringLiteral("id_cmd_c"), FieldKind::Guid, 38, true},
    {QStringLiteral("cmd_c_json"), FieldKind::WideMemo},
    {QStringLiteral("err_la_import"), FieldKind::WideMemo},
    {QStringLiteral("data_ins_log"), FieldKind::DateTime, 0, true},
    {QStringLiteral("data_doc_zelto"), FieldKind::Date},
    {QStringLiteral("tip_doc_zelto"), FieldKind::WideString, 7},
    {QStringLiteral("nr_doc_zelto"), FieldKind::WideString, 15},
    {QStringLiteral("data_feedback"), FieldKind::DateTime},
    {QStringLiteral("client_full_name"), FieldKind::WideMemo, 0, false, true},
    {QStringLiteral("location"), FieldKind::WideMemo, 0, false, true},
    {QStringLiteral("created_at"), FieldKind::DateTime, 0, false, true},
    {QStringLiteral("delivery_date"), FieldKind::Date, 0, false, true},
};

// Grid columns keep their own numbering, separate from LogField. Grid column 0 is data_cmd_c, 1 is
// client, 2 is locatie and 5 is err_la_import. Filter calls by grid column use these positions.
QList<GridColumn> logColumns() {
    const QString dateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    return {
        {QStringLiteral("data_cmd_c"), fCreatedAt, 115, DisplayKind::DateTime, dateTimeFormat},
        {QStringLiteral("client"), fClientFullName, 143, DisplayKind::Memo, {}},
        {QStringLiteral("locatie"), fLocation, 119, DisplayKind::Memo, {}},
        {QStringLiteral("delivery_date"), fDeliveryDate, 85, DisplayKind::ShortDate, {}},
        {QStringLiteral("id_cmd_c"), fIdCmdC, -1, DisplayKind::PlainText, {}},
        {QStringLiteral("err_la_import"), fErrLaImport, 191, DisplayKind::Memo, {}},
        {QStringLiteral("data_doc_zelto"), fDataDocZelto, 89, DisplayKind::ShortDate, {}},
        {QStringLiteral("tip_doc_zelto"), fTipDocZelto, 78, DisplayKind::PlainText, {}},
        {QStringLiteral("nr_doc_zelto"), fNrDocZelto, 81, DisplayKind::PlainText, {}},
        {QStringLiteral("feedback (data)"), fDataFeedback, 64, DisplayKind::DateTime, dateTimeFormat},
        {QStringLiteral("data_ins_log"), fDataInsLog, 115, DisplayKind::DateTime, dateTimeFormat},
    };
}

// The row indicator's mark for an order's state: nothing while it is only logged.
wik::grid::RowMark orderStateMark(const QAbstractItemModel *model, int row) {
    // A value counts as set only when it is valid, not null and not empty text. An empty
    // err_la_import therefore gives no red mark.
    const auto isSet = [&](int column) {
        const QVariant v = model->data(model->index(row, column), Qt::EditRole);
        return v.isValid() && !v.isNull() && !v.toString().isEmpty();
    };
    // With no data_doc_zelto, an error gives red and a plain logged row gets no mark. With a
    // document date but no feedback the mark is amber. With both set it is green.
    if (!isSet(fDataDocZelto)) {
        if (isSet(fErrLaImport))
            return {QColor(0xD0, 0x1C, 0x1C), QStringLiteral("Eroare la import")};
        return {};
    }
    if (!isSet(fDataFeedback))
        return {QColor(0xF0, 0xA0, 0x00), QStringLiteral("Importata, neconfirmata")};
    return {QColor(0x1E, 0x9E, 0x3A), QStringLiteral("Importata si confirmata")};
}

// The colour goes in through the palette's WindowText role, so it applies only to this label.
QLabel *headingLabel(QWidget *parent, const QString &name, const QString &text, QColor colour) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(wik::designFont(QStringLiteral("Segoe UI"), 16, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The data set writes only inside an action; whatever ends the action, it is read-only again.
auto writableUntilScopeEnds(wik::db::PgQuery *dataSet) {
    // Writing is switched on before the guard exists. The guard runs on every exit, exceptions
    // included. Callers must keep the result in a local such as readOnlyAgain, or the guard would
    // run at once.
    dataSet->setReadOnly(false);
    return qScopeGuard([dataSet] {
        if (dataSet->State() == wik::db::DataSetState::Edit) {
            // An exception that escaped the guard while the stack is unwinding would end the
            // program, so Cancel's failure is swallowed.
            try {
                dataSet->Cancel();
            } catch (...) {
                // Dropping a failed edit only forgets values that were never saved.
            }
        }
        dataSet->setReadOnly(true);
    });
}

// The company connection works in disconnected mode: every statement would open a session of
// its own, and signing in to the server costs more than the statements of an import. An action
// holds one session for all its statements and lets it go when it ends (a session the server
// drops on the way is opened again by the next statement).
std::unique_ptr<wik::db::PgConnection::Operation> holdCompanySession() {
    // The session lasts as long as the returned pointer. Callers keep it in a local named session
    // for the whole action.
    return std::make_unique<wik::db::PgConnection::Operation>(*dmCon->conZelto);
}

} // namespace

// The data objects are built before the widgets, because the grid, the memo and the row marks take
// dsouLogKalvoro when they are set up.
TfImportKalvoroCmdC::TfImportKalvoroCmdC(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("fImportKalvoroCmdC"));
    setWindowTitle(QStringLiteral("fImportKalvoroCmdC"));
    setFont(wik::designFont(QStringLiteral("Segoe UI"), 12));
    wik::fillWithButtonFace(this);
    resize(designClient);

    // The order log: read-only at rest, rows identified by id_cmd_c and saved to log_kalvoro.
    dsLogKalvoro = new wik::db::PgQuery(this);
    dsLogKalvoro->setObjectName(QStringLiteral("dsLogKalvoro"));
    dsLogKalvoro->setConnection(dmCon->conZelto);
    dsLogKalvoro->setSql(logQuery);
    // This parameter has no value until ButtonCautaClick sets it.
    dsLogKalvoro->ParamByName(QStringLiteral("pDataIncep")).setDataType(FieldKind::Date);
    for (const FieldDef &f : logFields)
        dsLogKalvoro->addField(f);
    dsLogKalvoro->setKeyFields(QStringLiteral("id_cmd_c"));
    dsLogKalvoro->setUpdateTable(QStringLiteral("log_kalvoro"));
    dsLogKalvoro->setReadOnly(true);
    // The single model that the grid, the memo and the row-mark callback all read.
    dsouLogKalvoro = new wik::db::DataSetModel(dsLogKalvoro, this);
    dsouLogKalvoro->setObjectName(QStringLiteral("dsouLogKalvoro"));

    o_kalvoro_log_ins = new wik::db::PgStoredProc(this);
    o_kalvoro_log_ins->setObjectName(QStringLiteral("o_kalvoro_log_ins"));
    o_kalvoro_log_ins->setConnection(dmCon->conZelto);
    o_kalvoro_log_ins->setStoredProcName(QStringLiteral("o_kalvoro_log_ins"));
    // The whole answer from the web service goes in through :pjson in one call.
    o_kalvoro_log_ins->setSql(QStringLiteral("SELECT * FROM o_kalvoro_log_ins(:pjson)"));
    o_kalvoro_log_ins->ParamByName(QStringLiteral("pjson")).setDataType(FieldKind::WideMemo);

    o_kalvoro_cmd_c_ins = new wik::db::PgStoredProc(this);
    o_kalvoro_cmd_c_ins->setObjectName(QStringLiteral("o_kalvoro_cmd_c_ins"));
    o_kalvoro_cmd_c_ins->setConnection(dmCon->conZelto);
    o_kalvoro_cmd_c_ins->setStoredProcName(QStringLiteral("o_kalvoro_cmd_c_ins"));
    o_kalvoro_cmd_c_ins->setSql(
        QStringLiteral("SELECT * FROM o_kalvoro_cmd_c_ins(:pidorder, :pemitent)"));
    o_kalvoro_cmd_c_ins->ParamByName(QStringLiteral("pidorder")).setDataType(FieldKind::Guid);
    o_kalvoro_cmd_c_ins->ParamByName(QStringLiteral("pemitent")).setDataType(FieldKind::WideMemo);

    Label2 = headingLabel(this, QStringLiteral("Label2"), QStringLiteral("Import comenzi client Kalvoro"),
                          QColor(0xFF, 0x00, 0x00));
    wik::place(Label2, {8, -2, 243, 21}, designClient);
    Label1 = headingLabel(this, QStringLiteral("Label1"), QStringLiteral("Comenzi Kalvoro"),
                          QColor(0x5F, 0x9E, 0xA0));
    wik::place(Label1, {8, 34, 142, 21}, designClient);

    GroupBox1 = new QGroupBox(QStringLiteral("Vizualizare comenzi preluate"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    wik::place(GroupBox1, {163, 25, 285, 45}, designClient);
    Label7 = new QLabel(QStringLiteral("Incepand cu data"), GroupBox1);
    Label7->setObjectName(QStringLiteral("Label7"));
    // Widgets inside the group box use plain coordinates, not wik::place.
    Label7->move(7, 19);
    Label7->adjustSize();
    cxDateEditDataIncep = new wik::grid::DateEdit(GroupBox1);
    cxDateEditDataIncep->setObjectName(QStringLiteral("cxDateEditDataIncep"));
    cxDateEditDataIncep->setGeometry(104, 16, 89, 21);
    ButtonCauta = button(GroupBox1, QStringLiteral("ButtonCauta"), QStringLiteral("Cauta"));
    ButtonCauta->setGeometry(201, 15, 75, 25);

    ButtonPreluareComenzi = button(this, QStringLiteral("ButtonPreluareComenzi"),
                                   QStringLiteral("Preluare comenzi din site"));
    wik::place(ButtonPreluareComenzi, {467, 40, 143, 25}, designClient);
    ButtonImportToateCmd = button(this, QStringLiteral("ButtonImportToateCmd"),
                                  QStringLiteral("Importa toate comenzile in ZELTO"));
    wik::place(ButtonImportToateCmd, {632, 8, 190, 25}, designClient);
    ButtonImportCmd = button(this, QStringLiteral("ButtonImportCmd"),
                             QStringLiteral("Importa comanda curenta in ZELTO"));
    wik::place(ButtonImportCmd, {632, 40, 190, 25}, designClient);
    ButtonConfirmareCmd = button(this, QStringLiteral("ButtonConfirmareCmd"), QStringLiteral("Feedback Kalvoro"));
    wik::place(ButtonConfirmareCmd, {844, 40, 113, 25}, designClient);
    ButtonVeziJson = button(this, QStringLiteral("ButtonVeziJson"), QStringLiteral("Vezi Json Comanda"));
    wik::place(ButtonVeziJson, {979, 40, 113, 25}, designClient);

    // The progress of "Importa toate comenzile in ZELTO", beside its button while it runs.
    LabelProgresImport = new QLabel(this);
    LabelProgresImport->setObjectName(QStringLiteral("LabelProgresImport"));
    wik::place(LabelProgresImport, {844, 8, 130, 25}, designClient);
    LabelProgresImport->hide();
    ButtonOprireImport = button(this, QStringLiteral("ButtonOprireImport"), QStringLiteral("Opreste importul"));
    wik::place(ButtonOprireImport, {979, 8, 113, 25}, designClient);
    ButtonOprireImport->hide();

    cxGrid1 = new wik::grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Anchored on all sides, so the grid takes up any resizing of the window.
    wik::place(cxGrid1, {8, 76, 1306, 545}, designClient, wik::anchorsAll);
    cxGrid1->setStyleSheet(&dmCon->GridTableViewStyleSheetDevExpress);
    cxGrid1->setSourceModel(dsouLogKalvoro);
    cxGrid1->setColumns(logColumns());
    cxGrid1->contextMenu()->setExportFileName(QStringLiteral("log_kalvoro.csv"));
    // The callback gets source rows and reads their state from dsouLogKalvoro, whatever the grid's
    // sort or filter.
    cxGrid1->setRowMarks([this](int row) { return orderStateMark(dsouLogKalvoro, row); });

    Label3 = new QLabel(QStringLiteral("err_la_import"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->adjustSize();
    // Label3 and the memo are anchored to the bottom, so they stay under the grid when it grows.
    wik::place(Label3, QRect(QPoint(8, 623), Label3->size()), designClient,
               wik::Anchors(wik::Anchor::Left) | wik::Anchor::Bottom);
    cxDBMemo1 = new wik::grid::DBMemo(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    wik::place(cxDBMemo1, {8, 644, 1306, 37}, designClient,
               wik::Anchors(wik::Anchor::Left) | wik::Anchor::Right | wik::Anchor::Bottom);
    cxDBMemo1->setModel(dsouLogKalvoro);
    cxDBMemo1->setDataColumn(fErrLaImport);

    // The grid's focused row and the data set's current row move together.
    connect(cxGrid1, &wik::grid::DataGrid::focusedSourceRowChanged, dsouLogKalvoro,
            &wik::db::DataSetModel::setCurrentRow);
    connect(dsouLogKalvoro, &wik::db::DataSetModel::currentRowChanged, cxGrid1,
            &wik::grid::DataGrid::setFocusedSourceRow);
    connect(dsouLogKalvoro, &wik::db::DataSetModel::currentRowChanged, cxDBMemo1,
            &wik::grid::DBMemo::setCurrentRow);

    // Sets the keyboard order from the fetch button through the grid, the search controls and the
    // import buttons to the viewer.
    setTabOrder(ButtonPreluareComenzi, cxGrid1);
    setTabOrder(cxGrid1, cxDateEditDataIncep);
    setTabOrder(cxDateEditDataIncep, ButtonCauta);
    setTabOrder(ButtonCauta, ButtonImportCmd);
    setTabOrder(ButtonImportCmd, ButtonImportToateCmd);
    setTabOrder(ButtonImportToateCmd, ButtonConfirmareCmd);
    setTabOrder(ButtonConfirmareCmd, cxDBMemo1);
    setTabOrder(cxDBMemo1, ButtonVeziJson);

    // The handlers report problems by throwing. Each click reaches them through
    // wik::connectHandler.
    wik::connectHandler(ButtonCauta, &QPushButton::clicked, this, [this] { ButtonCautaClick(); });
    wik::connectHandler(ButtonPreluareComenzi, &QPushButton::clicked, this,
                        [this] { ButtonPreluareComenziClick(); });
    wik::connectHandler(ButtonImportCmd, &QPushButton::clicked, this, [this] { ButtonImportCmdClick(); });
    wik::connectHandler(ButtonImportToateCmd, &QPushButton::clicked, this,
                        [this] { ButtonImportToateCmdClick(); });
    wik::connectHandler(ButtonConfirmareCmd, &QPushButton::clicked, this,
                        [this] { ButtonConfirmareCmdClick(); });
    wik::connectHandler(ButtonVeziJson, &QPushButton::clicked, this, [this] { ButtonVeziJsonClick(); });
    wik::connectHandler(ButtonOprireImport, &QPushButton::clicked, this, [this] { requestStopImportAll(); });
}

TfImportKalvoroCmdC::~TfImportKalvoroCmdC() = default;

void TfImportKalvoroCmdC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only shows the program makes itself run FormShow, not those the window system sends. Each
    // such show resets the start date.
    if (!event->spontaneous())
        wik::Application::guard([this] { FormShow(); });
}

void TfImportKalvoroCmdC::FormShow() {
    // For example, shown on the 15th, the search starts from the 5th.
    cxDateEditDataIncep->setDate(QDate::currentDate().addDays(-10));
}

void TfImportKalvoroCmdC::ButtonCautaClick() {
    const QDate date = cxDateEditDataIncep->date();
    // An empty date editor gives an invalid QDate, which is passed on as nullDate().
    dsLogKalvoro->ParamByName(QStringLiteral("pDataIncep")).setAsDate(date.isValid() ? date : nullDate());
    wik::WaitCursor wait;
    // The first search opens the query; later ones re-read it with the new date.
    if (dsLogKalvoro->Active())
        dsLogKalvoro->Refresh();
    else
        dsLogKalvoro->Open();
}

QString TfImportKalvoroCmdC::currentOrderId() const {
    // The id as text may carry braces. ButtonConfirmareCmdClick removes them before calling the
    // service.
    return dsLogKalvoro->FieldByName(QStringLiteral("id_cmd_c")).AsString();
}

void TfImportKalvoroCmdC::refreshKeeping(const QString &id) {
    // This passes only if, after the re-read, the current row is still the same order. Otherwise,
    // for example when the date range no longer covers it, OrderNotListed is thrown.
    dsLogKalvoro->Refresh();
    if (dsLogKalvoro->RecordCount() == 0 || currentOrderId() != id)
        throw OrderNotListed(id);
}

void TfImportKalvoroCmdC::ButtonPreluareComenziClick() {
    wik::WaitCursor wait;
    QString answer;
    try {
        // A failed call keeps the service's message behind a fixed prefix. The answer must be
        // exactly one JSON text before anything is stored.
        answer = fProc_Kalvoro->getCmdC();
    } catch (const std::exception &e) {
        throw wik::Error("Eroare apel API Kalvoro - " + wik::messageOf(e));
    }
    if (!wik::json::isOneJsonText(answer.toStdString()))
        throw wik::Error("Eroare - Eroare la parsare Json. Content = " + answer.toStdString());
    o_kalvoro_log_ins->ParamByName(QStringLiteral("pjson")).setAsWideMemo(answer);
    o_kalvoro_log_ins->ExecProc();
    // Before any "Cauta" the date parameter has no value yet and the opened list is empty.
    if (dsLogKalvoro->Active())
        dsLogKalvoro->Refresh();
    else
        dsLogKalvoro->Open();
    // Shown only when every step above succeeded; any throw skips it.
    wik::Application::showInformation(QStringLiteral("Comenzile au fost preluate."));
}

QString TfImportKalvoroCmdC::confirmationTimeText(const QDateTime &time) {
    const QLocale locale = QLocale::system();
    // The date is always included; the time is added only when it is not midnight. 00:00:00 gives
    // the date alone, 14:05:09 gives the date and the time.
    QString text = locale.toString(time.date(), QLocale::ShortFormat);
    if (time.time() != QTime(0, 0)) {
        // The long time format, without the time-zone name it may carry.
        static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
        QString timeFormat = locale.timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" "));
        text += QLatin1Char(' ') + locale.toString(time.time(), timeFormat.trimmed());
    }
    return text;
}

void TfImportKalvoroCmdC::storeFailure(const char *step, const std::exception &e) {
    // The failure is kept in the row, where the grid and the memo show it. The row may still be
    // in editing after a save that failed.
    const std::string message = step + wik::messageOf(e);
    // Edit is entered only when the row is not already editing. If Post fails here, the error
    // reaches the caller and the guard cancels the edit.
    if (dsLogKalvoro->State() != wik::db::DataSetState::Edit)
        dsLogKalvoro->Edit();
    dsLogKalvoro->FieldByName(QStringLiteral("err_la_import")).SetValue(QString::fromStdString(message));
    dsLogKalvoro->Post();
}

void TfImportKalvoroCmdC::ButtonConfirmareCmdClick() {
    // Checks the data set's row count. The same check opens ButtonImportCmdClick and
    // ButtonImportToateCmdClick.
    if (dsLogKalvoro->RecordCount() == 0)
        throw wik::Error("Nu aveti inregistrari.");
    wik::WaitCursor wait;
    // The session is taken before the re-read, so the refresh, the service call and the Post share
    // it.
    const auto session = holdCompanySession();
    const QString id = currentOrderId();
    // The row is judged as the database holds it now.
    if (dsLogKalvoro->Active())
        refreshKeeping(id);
    // The guard is made after the re-read, so the data set becomes writable only for the checks
    // and the write that follow.
    const auto readOnlyAgain = writableUntilScopeEnds(dsLogKalvoro);
    // These two checks throw to the operator and are never stored in the row. Only the service
    // call and the save below are stored.
    if (dsLogKalvoro->FieldByName(QStringLiteral("data_doc_zelto")).IsNull())
        throw wik::Error("Comanda nu este importata in ZELTO, dupa import se poate confirma la Kalvoro");
    auto feedback = dsLogKalvoro->FieldByName(QStringLiteral("data_feedback"));
    if (!feedback.IsNull())
        throw wik::Error(("Comanda a fost deja confirmata la Kalvoro. data_feedback=" +
                          confirmationTimeText(feedback.AsDateTime()))
                             .toStdString());
    QString bareId = id;
    // For example, "{abc}" becomes "abc".
    bareId.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    try {
        // The time the service returns becomes data_feedback, and any earlier error is cleared. A
        // failure of the call, the Edit or the Post goes into err_la_import instead.
        const QDateTime confirmed = fProc_Kalvoro->confirmareCmdC(bareId);
        dsLogKalvoro->Edit();
        dsLogKalvoro->FieldByName(QStringLiteral("data_feedback")).SetValue(confirmed);
        dsLogKalvoro->FieldByName(QStringLiteral("err_la_import")).SetNull();
        dsLogKalvoro->Post();
    } catch (const std::exception &e) {
        storeFailure("fProc_Kalvoro.confirmareCmdC :", e);
    }
}

void TfImportKalvoroCmdC::ButtonImportCmdClick() {
    if (dsLogKalvoro->RecordCount() == 0)
        throw wik::Error("Nu aveti inregistrari.");
    wik::WaitCursor wait;
    const auto session = holdCompanySession();
    // The guard exists before the procedure runs, so a failed Post still leaves the data set
    // read-only.
    const auto readOnlyAgain = writableUntilScopeEnds(dsLogKalvoro);
    const QString id = currentOrderId();
    try {
        // On success the stored error is cleared. A failure is written into the row, and the
        // method goes on to re-read it.
        o_kalvoro_cmd_c_ins->ParamByName(QStringLiteral("pIdOrder")).setAsGuid(id);
        o_kalvoro_cmd_c_ins->ParamByName(QStringLiteral("pEmitent")).setAsWideMemo(dmCon->glUser);
        o_kalvoro_cmd_c_ins->ExecProc();
        dsLogKalvoro->Edit();
        dsLogKalvoro->FieldByName(QStringLiteral("err_la_import")).SetNull();
        dsLogKalvoro->Post();
    } catch (const std::exception &e) {
        storeFailure("(SQL o_kalvoro_cmd_c_ins) : ", e);
    }
    // The row as the server function left it; the same order must still be listed.
    refreshKeeping(id);
    // An order the server function imported but that has no feedback yet is confirmed straight
    // away. The nested call takes its own session and guard.
    if (!dsLogKalvoro->FieldByName(QStringLiteral("data_doc_zelto")).IsNull() &&
        dsLogKalvoro->FieldByName(QStringLiteral("data_feedback")).IsNull()) {
        try {
            ButtonConfirmareCmdClick();
        } catch (const OrderNotListed &) {
            throw;
        } catch (const std::exception &) {
            // The feedback keeps its own failures in the row.
        }
    }
}

// stopRequested_ is cleared both at start and at end, so a stop pressed for one walk never carries
// over to the next.
void TfImportKalvoroCmdC::setWalkRunning(bool running) {
    walkRunning_ = running;
    stopRequested_ = false;
    // While the walk runs, nothing that would change the list or its order takes input;
    // scrolling, looking and the viewer still work.
    for (QWidget *w : {static_cast<QWidget *>(ButtonPreluareComenzi), static_cast<QWidget *>(ButtonImportToateCmd),
                       static_cast<QWidget *>(ButtonImportCmd), static_cast<QWidget *>(ButtonConfirmareCmd),
                       static_cast<QWidget *>(GroupBox1)})
        w->setEnabled(!running);
    // The filter row, the drop-downs, the panel and sorting: the walk's rows stay the rows it
    // counted.
    if (running && cxGrid1->filterDropDown())
        cxGrid1->filterDropDown()->close();
    cxGrid1->filterHeader()->setEnabled(!running);
    cxGrid1->filterPanel()->setEnabled(!running);
    cxGrid1->groupByBox()->setEnabled(!running);
    LabelProgresImport->setVisible(running);
    ButtonOprireImport->setVisible(running);
}

void TfImportKalvoroCmdC::ButtonImportToateCmdClick() {
    // A second click is ignored, even though the button is disabled and processMessages still
    // delivers events.
    if (walkRunning_)
        return;
    if (dsLogKalvoro->RecordCount() == 0)
        throw wik::Error("Nu aveti inregistrari.");
    setWalkRunning(true);
    // The guard restores the controls if anything throws. On a normal end it is dismissed, so the
    // controls come back before the closing message.
    auto walkEnds = qScopeGuard([this] { setWalkRunning(false); });
    const auto session = holdCompanySession();
    if (dsLogKalvoro->Active()) {
        wik::WaitCursor wait;
        dsLogKalvoro->Refresh();
    }
    cxGrid1->GotoFirst();
    // The orders to visit are fixed here, by key, in the grid's order. An import writes columns
    // the operator may sort, group or filter by, so its row may move anywhere in the grid or
    // leave the filter; stepping from its new place would pass over orders and take others twice.
    const std::vector<ShownOrder> orders = shownOrders();
    const int count = int(orders.size());
    // A stop takes effect between orders; the order in progress finishes first.
    for (int i = 0; i < count && !stopRequested_; ++i) {
        // Counts every fixed order, those passed over included; for example "Import 3 / 12".
        LabelProgresImport->setText(QStringLiteral("Import %1 / %2").arg(i + 1).arg(count));
        // An order the last re-read no longer lists is passed over.
        const int row = listedRowOf(orders[std::size_t(i)]);
        if (row < 0)
            continue;
        // Also where the operator clicked another row while the last order was imported.
        dsouLogKalvoro->setCurrentRow(row);
        // An order imported meanwhile (here or on another workstation) is not imported again.
        if (dsLogKalvoro->FieldByName(QStringLiteral("data_doc_zelto")).IsNull()) {
            // An exception here, such as OrderNotListed, ends the whole walk. processMessages lets
            // the grid repaint and the stop button be pressed between orders.
            ButtonImportCmdClick();
            wik::Application::processMessages();
        }
    }
    walkEnds.dismiss();
    setWalkRunning(false);
    wik::Application::showInformation(QStringLiteral("Sfarsit import comenzi."));
}

// A snapshot of the rows the grid shows, in its order, each with its id and its source row at that
// moment.
std::vector<TfImportKalvoroCmdC::ShownOrder> TfImportKalvoroCmdC::shownOrders() const {
    const auto *grid = cxGrid1->viewModel();
    std::vector<ShownOrder> orders;
    orders.reserve(std::size_t(grid->filteredCount()));
    for (int p = 0; p < grid->filteredCount(); ++p) {
        const int row = grid->filteredSourceRow(p);
        orders.push_back({QUuid(dsLogKalvoro->displayText(row, fIdCmdC)), row});
    }
    return orders;
}

int TfImportKalvoroCmdC::listedRowOf(const ShownOrder &order) const {
    // A re-read keeps the list's own order, so the order is usually where it was.
    const int rows = dsLogKalvoro->RecordCount();
    const auto isTheOrder = [&](int row) { return QUuid(dsLogKalvoro->displayText(row, fIdCmdC)) == order.id; };
    // Fast path: if the order is still at its recorded row, that row is returned. Otherwise every
    // row is scanned. If a newly logged order moves it from row 7 to row 8, the scan finds 8. An
    // order that has gone gives -1.
    if (order.row < rows && isTheOrder(order.row))
        return order.row;
    for (int row = 0; row < rows; ++row)
        if (isTheOrder(row))
            return row;
    return -1;
}

void TfImportKalvoroCmdC::ButtonVeziJsonClick() {
    // With no open data set or no rows, the viewer gets empty strings instead of reading a field.
    const bool hasRow = dsLogKalvoro->Active() && dsLogKalvoro->RecordCount() > 0;
    auto text = [&](const char *field) {
        return hasRow ? dsLogKalvoro->FieldByName(QString::fromLatin1(field)).AsString() : QString();
    };
    showOrderJson(text("cmd_c_json"), text("client_full_name"), text("id_cmd_c"));
}
