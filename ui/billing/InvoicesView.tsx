import { useMemo, useRef } from 'react';
import { useAfterFirstFrame } from '../shell/afterFirstFrame';
import { SpacerRow } from '../tracking/SpacerRow';
import { useWindowedRows, windowedBodyClass } from '../tracking/useWindowedRows';
import type { Persona } from '../model/personas';
import { clientCurrency } from '../model/projectCurrency';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet, Invoice, RecordId } from '../model/types';
import type { SetContextMenu } from '../shell/ContextMenu';
import { exportHtml } from '../shell/printing';
import type { DeleteHandler } from '../shell/undo';
import {
  applyHalfCredit,
  markInvoiceSent,
  recordPayment,
  toggleInvoiceLink,
  voidedMessage,
  voidInvoice,
  type LinkFlag,
} from './invoiceActions';
import { invoiceDocument } from './invoiceDocument';
import { shownInvoices } from './invoiceList';
import { exportXeroFile } from './xeroExport';
import { InvoiceRow, type InvoiceRowActions } from './InvoiceRow';
import { RecurringSection } from './RecurringSection';

export interface InvoicesViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  go: (view: string) => void;
  /** For the recurring invoices below the list. */
  del: DeleteHandler;
  search: string;
  setCtxMenu: SetContextMenu;
  persona: Persona;
}

export const exportedToast = 'Invoice opened in your browser — print or save as PDF from there.';
export const exportFailedToast = 'Native export failed — falling back to in-app print.';

/** Builds the document of one invoice and opens it natively, or prints it in the page. */
export function exportInvoiceHtml(db: DataSet, invoice: Invoice, persona: Persona): Promise<void> {
  return exportHtml(invoiceDocument(db, invoice, persona), exportedToast, exportFailedToast);
}

/** Every invoice, newest first, carried through its life from the row buttons and menu. */
export function InvoicesView({ db, mutate, go, del, search, setCtxMenu, persona }: InvoicesViewProps) {
  const shown = useMemo(() => shownInvoices(db, search), [db.invoices, db.clients, search]);
  const clientName = useMemo(() => new Map(db.clients.map((c) => [c.id, c.name] as const)), [db.clients]);
  const now = Date.now();
  const hasStripe = !!db.settings.stripeLink;
  const hasUpi = !!db.settings.upiLink;
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(shown.length, bodyRef, 'invoices');
  // The recurring templates, their form and its client list lie under the list.
  const belowDrawn = useAfterFirstFrame();

  // The handlers read the latest set through a ref, so unchanged rows are not drawn again.
  const latest = useRef({ db, persona });
  latest.current = { db, persona };

  const actions = useMemo<InvoiceRowActions>(() => {
    const toggleLink = (id: RecordId, flag: LinkFlag) => {
      let toast: string | null = null;
      mutate((draft) => {
        toast = toggleInvoiceLink(draft, id, flag);
      });
      if (toast !== null) showToast(toast);
    };
    const voidOne = (id: RecordId) => {
      let number: string | null = null;
      mutate((draft) => {
        number = voidInvoice(draft, id);
      });
      if (number !== null) showToast(`${voidedMessage(number)}.`);
    };
    const exportPdf = (id: RecordId) => {
      const state = latest.current;
      const invoice = state.db.invoices.find((i) => i.id === id);
      if (!invoice) return;
      void exportInvoiceHtml(state.db, invoice, state.persona);
    };
    return {
      markSent: (id) => mutate((draft) => markInvoiceSent(draft, id)),
      recordPayment: (id) => mutate((draft) => recordPayment(draft, id)),
      halfCredit: (id) => mutate((draft) => applyHalfCredit(draft, id)),
      exportPdf,
      void: voidOne,
      toggleLink,
      announce: (id) => {
        const state = latest.current;
        const invoice = state.db.invoices.find((i) => i.id === id);
        if (!invoice) return;
        const client = state.db.clients.find((c) => c.id === invoice.clientId)?.name ?? '';
        showToast(`Invoice ${invoice.number}, ${client}, ${invoice.status}`);
      },
      openMenu: (id, x, y) => {
        const { settings, invoices } = latest.current.db;
        const invoice = invoices.find((i) => i.id === id);
        if (!invoice) return;
        const draft = invoice.status === 'draft';
        setCtxMenu({
          x,
          y,
          items: [
            {
              label: draft ? 'Mark sent' : 'Mark sent (already)',
              action: () => mutate((d) => markInvoiceSent(d, id, false)),
              disabled: !draft,
            },
            { label: 'Export PDF', action: () => exportPdf(id) },
            ...(settings.stripeLink
              ? [
                  {
                    label: `${invoice.hideStripe === true ? 'Show' : 'Hide'} Stripe link on this invoice`,
                    action: () => toggleLink(id, 'hideStripe'),
                  },
                ]
              : []),
            ...(settings.upiLink
              ? [
                  {
                    label: `${invoice.hideUpi === true ? 'Show' : 'Hide'} UPI link on this invoice`,
                    action: () => toggleLink(id, 'hideUpi'),
                  },
                ]
              : []),
            { label: 'Void invoice', action: () => voidOne(id), danger: true, disabled: invoice.status === 'void' },
          ],
        });
      },
    };
  }, [mutate, setCtxMenu]);

  return (
    <div>
      <div className="headrow">
        <h1>Invoices</h1>
        <div className="startrow">
          <button type="button" className="btn" onClick={() => void exportXeroFile(db)}>
            ↧ Export for Xero (CSV)
          </button>
          <button type="button" className="btn primary" onClick={() => go('entries')}>
            ＋ New invoice (select entries)
          </button>
        </div>
      </div>
      <table className="grid">
        <thead>
          <tr>
            <th>Number</th>
            <th>Client</th>
            <th>Issued</th>
            <th>Due</th>
            <th className="num">Amount</th>
            <th>Status</th>
            <th />
          </tr>
        </thead>
        <tbody ref={bodyRef} className={windowedBodyClass}>
          {db.invoices.length === 0 && (
            <tr>
              <td colSpan={7} className="empty">
                No invoices yet. Select entries → New Invoice.
              </td>
            </tr>
          )}
          <SpacerRow height={rows.before} columns={7} />
          {shown.slice(rows.start, rows.end).map((invoice, i) => (
            <InvoiceRow
              key={invoice.id}
              position={rows.start + i}
              invoice={invoice}
              clientName={clientName.get(invoice.clientId) ?? ''}
              currency={clientCurrency(db, invoice.clientId)}
              hasStripe={hasStripe}
              hasUpi={hasUpi}
              now={now}
              actions={actions}
            />
          ))}
          <SpacerRow height={rows.after} columns={7} />
        </tbody>
      </table>
      {belowDrawn && <RecurringSection db={db} mutate={mutate} del={del} />}
    </div>
  );
}
