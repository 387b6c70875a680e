import { useMemo, useState } from 'react';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import type { mutateDataSet } from '../model/store';
import type { DataSet, SavedReport } from '../model/types';
import type { DeleteHandler } from '../shell/undo';
import { oneDecimal } from '../tracking/todayFigures';
import { DayBars } from './DayBars';
import { HoursDonut } from './HoursDonut';
import { PresetSaver } from './PresetSaver';
import { ByClientTable, ByProjectTable, CostRevenueTable } from './ProjectTables';
import { exportReportCsv, exportReportHtml, exportReportXls, type ReportExport } from './reportExports';
import { reportFigures } from './reportFigures';
import { lastSevenDays, thisMonth, type ReportRange } from './reportRange';

export interface ReportsViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  del: DeleteHandler;
  persona: Persona;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** Summaries of a date range: hours and amounts, charts, budgets, margins and the exports. */
export function ReportsView({ db, mutate, del, persona }: ReportsViewProps) {
  const [range, setRange] = useState<ReportRange>(() => thisMonth(Date.now()));
  const figures = useMemo(() => reportFigures(db, range), [db, range]);
  const report: ReportExport = { db, figures, range, projectNoun: persona.projectNoun };
  const { mixed, currency } = figures;
  const presets: readonly SavedReport[] = Array.isArray(db.savedReports) ? db.savedReports : [];

  const deletePreset = (preset: SavedReport, index: number) =>
    del((d) => {
      if (d.savedReports[index]?.id === preset.id) d.savedReports.splice(index, 1);
    }, `Deleted preset "${preset.name}"`);

  return (
    <div>
      <div className="headrow">
        <div>
          <h1>Reports</h1>
          <div className="startrow" style={{ marginTop: 8 }}>
            <input type="date" aria-label="From" value={range.from} onChange={(e) => setRange({ ...range, from: e.target.value })} />
            <span>→</span>
            <input type="date" aria-label="To" value={range.to} onChange={(e) => setRange({ ...range, to: e.target.value })} />
            <button type="button" className="btn sm" onClick={() => setRange(thisMonth(Date.now()))}>
              This month
            </button>
            <button type="button" className="btn sm" onClick={() => setRange(lastSevenDays(range, Date.now()))}>
              Last 7 days
            </button>
          </div>
          <div className="startrow" style={{ marginTop: 8 }}>
            <span className="sub mono">SAVED:</span>
            {presets.map((preset, index) => (
              <span key={`${preset.id}-${index}`} style={{ display: 'inline-flex', alignItems: 'center' }}>
                <button
                  type="button"
                  className={`chip recent-chip${preset.from === range.from && preset.to === range.to ? ' chip-active' : ''}`}
                  title={`${preset.from} → ${preset.to}`}
                  onClick={() => setRange({ from: String(preset.from), to: String(preset.to) })}
                >
                  {preset.name}
                </button>
                <button
                  type="button"
                  className="linkbtn"
                  title="Delete preset"
                  aria-label={`Delete preset ${preset.name}`}
                  onClick={() => deletePreset(preset, index)}
                >
                  ×
                </button>
              </span>
            ))}
            <PresetSaver mutate={mutate} range={range} />
          </div>
        </div>
        <div className="startrow">
          <button type="button" className="btn primary" onClick={() => void exportReportCsv(report)}>
            ↧ Export CSV
          </button>
          <button type="button" className="btn" onClick={() => void exportReportXls(report)}>
            ↧ Export XLS
          </button>
          <button type="button" className="btn" onClick={() => void exportReportHtml(report)}>
            ↧ PDF / print
          </button>
        </div>
      </div>

      {figures.perDay.length > 0 && <DayBars perDay={figures.perDay} maxDay={figures.maxDay} dayCount={figures.bounds.dayCount} />}

      <p className="sub mono report-summary" style={{ marginBottom: 14 }}>
        {oneDecimal(figures.totalH)}h tracked · {figures.inRangeCount} entries · unbilled{' '}
        {plural(figures.unbilledCount, 'entry', 'entries')}
        {mixed ? ' (mixed currencies)' : ` (${formatMoney(currency, figures.unbilledAmt)})`}
      </p>

      <div style={{ display: 'grid', gridTemplateColumns: '180px 1fr', gap: 16, marginBottom: 18 }}>
        <div className="card pad" style={{ textAlign: 'center' }}>
          {figures.byProject.length > 0 ? (
            <HoursDonut byProject={figures.byProject} totalH={figures.totalH} />
          ) : (
            <div className="sub">
              No data
              <br />
              for range
            </div>
          )}
          <div className="sub mono">{plural(figures.byProject.length, 'project', 'projects')}</div>
        </div>
        <div style={{ display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', gap: 16 }}>
          <FigureCard
            title="Avg / day"
            value={`${oneDecimal(figures.totalH / Math.max(1, figures.bounds.dayCount))}h`}
            line={`${plural(figures.bounds.dayCount, 'day', 'days')} in range`}
          />
          <FigureCard
            title="Billable"
            value={mixed ? 'Mixed' : formatMoney(currency, figures.totalBillable)}
            line={`${figures.billableCount} billable entries`}
          />
          <FigureCard title="Budgets" value={`${figures.atRiskCount} at risk`} line="≥75% of budget" />
        </div>
      </div>

      <h2 className="sectlabel">By project</h2>
      <ByProjectTable byProject={figures.byProject} />

      <h2 className="sectlabel" style={{ marginTop: 18 }}>
        By client
      </h2>
      <ByClientTable byClient={figures.byClient} />

      <h2 className="sectlabel" style={{ marginTop: 18 }}>
        Cost vs revenue
      </h2>
      <p className="sub">Internal margins per project. Cost rates live only on your machine — they never touch an invoice.</p>
      <CostRevenueTable figures={figures} />
      <p className="sub">
        * projects without a cost rate show full revenue as margin — set a cost/hr in Clients &amp; Projects for a real number.
      </p>

      <h2 className="sectlabel" style={{ marginTop: 18 }}>
        Unbilled time
      </h2>
      <p className="report-unbilled">
        {figures.unbilledCount} entries · {mixed ? 'mixed currencies' : `worth ${formatMoney(currency, figures.unbilledAmt)}`} — select them in
        Entries to invoice.
      </p>
    </div>
  );
}

function FigureCard({ title, value, line }: { title: string; value: string; line: string }) {
  return (
    <div className="card pad">
      <div className="sub">{title}</div>
      <div className="mono" style={{ fontSize: 22, fontWeight: 600 }}>
        {value}
      </div>
      <div className="sub">{line}</div>
    </div>
  );
}
