// The per-project rows of the workbook and the printable report, with totals that are the
// sums of the rows as written: hours to two decimals, amounts to the cent.
import { roundHalfUp, sumExact } from '../model/decimal';
import type { Amount, Hours } from '../model/types';
import type { ReportFigures } from './reportFigures';

export interface ExportRow {
  name: string;
  /** To two decimals. */
  hours: Hours;
  /** To the cent. */
  amount: Amount;
  currency: string;
}

export interface ExportRows {
  rows: ExportRow[];
  totalHours: Hours;
  totalAmount: Amount;
}

export function exportRows(figures: ReportFigures): ExportRows {
  const rows = figures.byProject.map((p) => ({
    name: p.name,
    hours: roundHalfUp(p.h, 2),
    amount: roundHalfUp(p.amt, 2),
    currency: p.currency,
  }));
  return {
    rows,
    totalHours: sumExact(rows.map((r) => r.hours)),
    totalAmount: sumExact(rows.map((r) => r.amount)),
  };
}

/** A number as the exports write it: fixed to two decimals. */
export function twoDecimals(value: number): string {
  return roundHalfUp(value, 2).toFixed(2);
}
