import { memo, useMemo, useRef } from 'react';
import { formatLocalDate } from '../model/days';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import { clientCurrency } from '../model/projectCurrency';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet, Estimate, Invoice, RecordId } from '../model/types';
import type { DeleteHandler } from '../shell/undo';
import { SpacerRow } from '../tracking/SpacerRow';
import { useWindowedRows, windowedBodyClass } from '../tracking/useWindowedRows';
import { exportEstimateHtml } from './estimateDocument';
import { convertedToast, convertEstimateToInvoice, isDeletableEstimate, moveEstimate, removeEstimate, type EstimateStep } from './estimateRules';

export interface EstimatesViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  go: (view: string) => void;
  del: DeleteHandler;
  persona: Persona;
}

const chipStyle: Readonly<Record<string, string>> = { accepted: 'paid', declined: 'void', converted: 'void' };

interface EstimateRowActions {
  step: (id: RecordId, step: EstimateStep) => void;
  convert: (id: RecordId) => void;
  exportPdf: (id: RecordId) => void;
  remove: (id: RecordId) => void;
}

interface EstimateRowProps {
  estimate: Estimate;
  position: number;
  clientName: string;
  currency: string;
  convertLabel: string;
  actions: EstimateRowActions;
}

const EstimateRow = memo(function EstimateRow({ estimate, position, clientName, currency, convertLabel, actions }: EstimateRowProps) {
  const { id, status } = estimate;
  return (
    <tr data-row={position}>
      <td className="mono">{estimate.number}</td>
      <td>{clientName}</td>
      <td className="date">{formatLocalDate(estimate.issuedAt)}</td>
      <td className="num mono">{formatMoney(currency, Number(estimate.total))}</td>
      <td>
        <span className={`chip ${chipStyle[status] ?? 'draft'}`}>{String(status).toUpperCase()}</span>
      </td>
      <td className="num" style={{ whiteSpace: 'nowrap' }}>
        {status === 'draft' && (
          <button type="button" className="btn sm" onClick={() => actions.step(id, 'send')}>
            Mark sent
          </button>
        )}
        {status === 'sent' && (
          <>
            <button type="button" className="btn sm" onClick={() => actions.step(id, 'accept')}>
              Accept
            </button>{' '}
            <button type="button" className="btn sm" onClick={() => actions.step(id, 'decline')}>
              Decline
            </button>
          </>
        )}
        {status === 'accepted' && (
          <button type="button" className="btn sm primary" onClick={() => actions.convert(id)}>
            {convertLabel}
          </button>
        )}{' '}
        <button type="button" className="linkbtn" title="Export PDF" onClick={() => actions.exportPdf(id)}>
          ↧ PDF
        </button>
        {isDeletableEstimate(estimate) && (
          <>
            {' '}
            <button type="button" className="linkbtn" title="Delete estimate" onClick={() => actions.remove(id)}>
              ✕
            </button>
          </>
        )}
      </td>
    </tr>
  );
});

/** Every estimate, the latest saved first, moved through its statuses from its row. */
export function EstimatesView({ db, mutate, go, del, persona }: EstimatesViewProps) {
  const shown = useMemo(() => [...db.estimates].reverse(), [db.estimates]);
  const clientName = useMemo(() => new Map(db.clients.map((c) => [c.id, c.name] as const)), [db.clients]);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(shown.length, bodyRef, 'estimates');

  // The handlers read the latest set through a ref, so unchanged rows are not drawn again.
  const latest = useRef({ db, persona });
  latest.current = { db, persona };

  const actions = useMemo<EstimateRowActions>(
    () => ({
      step: (id, step) => mutate((draft) => moveEstimate(draft, id, step)),
      convert: (id) => {
        let invoice: Invoice | null = null;
        mutate((draft) => {
          invoice = convertEstimateToInvoice(draft, id);
        });
        if (invoice === null) return;
        showToast(convertedToast(latest.current.persona));
        go('invoices');
      },
      exportPdf: (id) => {
        const state = latest.current;
        const estimate = state.db.estimates.find((e) => e.id === id);
        if (!estimate) return;
        void exportEstimateHtml(state.db, estimate, state.persona);
      },
      remove: (id) => del(removeEstimate(id), 'Delete estimate'),
    }),
    [mutate, go, del],
  );

  return (
    <div>
      <div className="headrow">
        <h1>{persona.estimate.title}</h1>
        <button type="button" className="btn primary" onClick={() => go('builder-est')}>
          ＋ {persona.estimate.button}
        </button>
      </div>
      <table className="grid">
        <thead>
          <tr>
            <th>Number</th>
            <th>Client</th>
            <th>Issued</th>
            <th className="num">Total</th>
            <th>Status</th>
            <th />
          </tr>
        </thead>
        <tbody ref={bodyRef} className={windowedBodyClass}>
          {shown.length === 0 && (
            <tr>
              <td colSpan={6} className="empty">
                No {persona.estimate.title.toLowerCase()} yet. Create one, then send its PDF.
              </td>
            </tr>
          )}
          <SpacerRow height={rows.before} columns={6} />
          {shown.slice(rows.start, rows.end).map((estimate, i) => (
            <EstimateRow
              key={estimate.id}
              position={rows.start + i}
              estimate={estimate}
              clientName={clientName.get(estimate.clientId) ?? ''}
              currency={clientCurrency(db, estimate.clientId)}
              convertLabel={persona.estimate.convert}
              actions={actions}
            />
          ))}
          <SpacerRow height={rows.after} columns={6} />
        </tbody>
      </table>
    </div>
  );
}
