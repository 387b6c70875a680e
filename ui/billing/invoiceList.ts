import type { DataSet, Invoice } from '../model/types';

/** The list's rows: newest first, narrowed to a number or client name holding the search text. */
export function shownInvoices(db: DataSet, search: string): Invoice[] {
  const newestFirst = [...db.invoices].reverse();
  const wanted = search.toLowerCase();
  if (wanted === '') return newestFirst;
  const clientName = new Map(db.clients.map((c) => [c.id, c.name.toLowerCase()] as const));
  return newestFirst.filter(
    (i) => String(i.number).toLowerCase().includes(wanted) || (clientName.get(i.clientId) ?? '').includes(wanted),
  );
}
