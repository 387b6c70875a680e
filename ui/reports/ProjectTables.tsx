// The range's tables: hours and amounts by project and by client, cost against revenue. The
// project tables draw only the rows near the viewport once a range holds hundreds of projects.
import { useRef, type ReactNode } from 'react';
import { roundHalfUp } from '../model/decimal';
import { SpacerRow } from '../tracking/SpacerRow';
import { useWindowedRows, windowedBodyClass } from '../tracking/useWindowedRows';
import { formatMoney } from '../model/money';
import type { ReportFigures, ProjectFigures } from './reportFigures';
import { twoDecimals } from './reportRows';

function budgetColor(percent: number): string {
  return percent >= 100 ? 'var(--alert)' : percent >= 75 ? 'var(--signal)' : 'var(--paid)';
}

function BudgetBar({ percent }: { percent: number }) {
  return (
    <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6 }}>
      <span style={{ display: 'inline-block', width: 80, height: 8, borderRadius: 4, background: 'var(--paper-deep)', overflow: 'hidden' }}>
        <span data-testid="budget-fill" style={{ display: 'block', height: '100%', width: `${percent}%`, background: budgetColor(percent) }} />
      </span>
      <span className="mono">{percent}%</span>
    </span>
  );
}

/** The rows of a project table that are near the viewport, with spacers for the others. */
function WindowedBody({ list, count, columns, row, children }: { list: string; count: number; columns: number; row: (index: number) => ReactNode; children?: ReactNode }) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(count, bodyRef, list);
  const drawn: ReactNode[] = [];
  for (let i = rows.start; i < rows.end; i++) drawn.push(row(i));
  return (
    <tbody ref={bodyRef} className={windowedBodyClass}>
      <SpacerRow height={rows.before} columns={columns} />
      {drawn}
      <SpacerRow height={rows.after} columns={columns} />
      {children}
    </tbody>
  );
}

export function ByProjectTable({ byProject }: { byProject: readonly ProjectFigures[] }) {
  return (
    <table className="grid">
      <thead>
        <tr>
          <th>Project</th>
          <th>Client</th>
          <th>Budget</th>
          <th />
          <th className="num">Hours</th>
          <th className="num">Amount</th>
        </tr>
      </thead>
      <WindowedBody
        list="report hours"
        count={byProject.length}
        columns={6}
        row={(i) => {
          const p = byProject[i]!;
          return (
            <tr key={p.projectId} data-row={i}>
              <td>{p.name}</td>
              <td>{p.clientName}</td>
              <td className="mono">{p.budgetHours === null ? '—' : `${p.budgetHours}h`}</td>
              <td>{p.budgetPercent !== null && <BudgetBar percent={p.budgetPercent} />}</td>
              <td className="num mono">{twoDecimals(p.h)}</td>
              <td className="num mono">{formatMoney(p.currency, p.amt)}</td>
            </tr>
          );
        }}
      >
        {byProject.length === 0 && (
          <tr>
            <td colSpan={6} className="sub">
              No time in range.
            </td>
          </tr>
        )}
      </WindowedBody>
    </table>
  );
}

export function ByClientTable({ byClient }: { byClient: ReportFigures['byClient'] }) {
  return (
    <table className="grid">
      <thead>
        <tr>
          <th>Client</th>
          <th className="num">Hours</th>
        </tr>
      </thead>
      <tbody>
        {byClient.map((c) => (
          <tr key={c.clientId}>
            <td>{c.clientId === 'none' ? '(no client)' : c.name}</td>
            <td className="num mono">{twoDecimals(c.h)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function marginColor(p: ProjectFigures): string {
  if (p.marginPercent === null) return 'var(--void)';
  if (p.margin < 0) return 'var(--alert)';
  // Under 20 % of the revenue, compared in whole cents; in the accent as text reads it.
  return Math.round(p.margin * 100) * 5 < Math.round(p.amt * 100) ? 'var(--signal-text)' : 'var(--paid)';
}

export function CostRevenueTable({ figures }: { figures: ReportFigures }) {
  const { byProject, mixed, currency } = figures;
  const total = (amount: number) => (mixed ? 'Mixed' : formatMoney(currency, amount));
  return (
    <table className="grid">
      <thead>
        <tr>
          <th>Project</th>
          <th className="num">Revenue</th>
          <th className="num">Internal cost</th>
          <th className="num">Margin</th>
          <th className="num">Margin %</th>
        </tr>
      </thead>
      <WindowedBody
        list="report margins"
        count={byProject.length}
        columns={5}
        row={(i) => {
          const p = byProject[i]!;
          const color = marginColor(p);
          const costed = p.costRate !== 0;
          return (
            <tr key={p.projectId} data-row={i}>
              <td>{p.name}</td>
              <td className="num mono">{formatMoney(p.currency, roundHalfUp(p.amt))}</td>
              <td className="num mono">{costed ? formatMoney(p.currency, p.cost) : '—'}</td>
              <td className="num mono" style={{ color, fontWeight: 600 }}>
                {formatMoney(p.currency, roundHalfUp(p.margin))}
                {costed ? '' : ' *'}
              </td>
              <td className="num mono" style={{ color }}>
                {p.marginPercent === null ? '—' : `${p.marginPercent}%`}
              </td>
            </tr>
          );
        }}
      >
        {byProject.length > 0 && (
          <tr style={{ fontWeight: 700 }}>
            <td>Total</td>
            <td className="num mono">{total(roundHalfUp(figures.totalBillable))}</td>
            <td className="num mono">{total(figures.costTotal)}</td>
            <td className="num mono" style={{ color: figures.marginTotal >= 0 ? 'var(--paid)' : 'var(--alert)' }}>
              {total(roundHalfUp(figures.marginTotal))}
            </td>
            <td className="num mono">{figures.marginTotalPercent}%</td>
          </tr>
        )}
      </WindowedBody>
    </table>
  );
}
