import { memo, type KeyboardEvent, type MouseEvent } from 'react';
import { formatLocalDate } from '../model/days';
import { formatMoney } from '../model/money';
import type { Invoice } from '../model/types';
import type { LinkFlag } from './invoiceActions';
import { hasMoneyIn, invoiceBalance, isCollectable, statusChip } from './invoiceFigures';

export interface InvoiceRowActions {
  markSent: (id: string) => void;
  recordPayment: (id: string) => void;
  halfCredit: (id: string) => void;
  exportPdf: (id: string) => void;
  void: (id: string) => void;
  toggleLink: (id: string, flag: LinkFlag) => void;
  openMenu: (id: string, x: number, y: number) => void;
  announce: (id: string) => void;
}

export interface InvoiceRowProps {
  invoice: Invoice;
  /** The row's place in the list, for the windowed drawing. */
  position: number;
  clientName: string;
  currency: string;
  /** The settings have a card link, a UPI link. */
  hasStripe: boolean;
  hasUpi: boolean;
  now: number;
  actions: InvoiceRowActions;
}

/** The dim chip of a payment link this invoice leaves off; a click puts the link back. */
function LinkChip({ label, title, onClick }: { label: string; title: string; onClick: () => void }) {
  return (
    <>
      {' '}
      <span className="chip dimchip" style={{ cursor: 'pointer' }} title={title} onClick={onClick}>
        {label}
      </span>
    </>
  );
}

export const InvoiceRow = memo(function InvoiceRow(props: InvoiceRowProps) {
  const { invoice, position, clientName, currency, hasStripe, hasUpi, now, actions } = props;
  const { id } = invoice;
  const chip = statusChip(invoice, now);
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget || (e.key !== ' ' && e.key !== 'Enter')) return;
    e.preventDefault();
    actions.announce(id);
  };
  const onContextMenu = (e: MouseEvent) => {
    e.preventDefault();
    actions.openMenu(id, e.clientX, e.clientY);
  };
  return (
    <tr tabIndex={0} onKeyDown={onKeyDown} onContextMenu={onContextMenu} data-row={position}>
      <td>
        <span className="mono">{invoice.number}</span>
        {hasStripe && invoice.hideStripe === true && (
          <LinkChip label="no card" title="Stripe link omitted from this invoice (click to restore)" onClick={() => actions.toggleLink(id, 'hideStripe')} />
        )}
        {hasUpi && invoice.hideUpi === true && (
          <LinkChip label="no UPI" title="UPI link omitted from this invoice (click to restore)" onClick={() => actions.toggleLink(id, 'hideUpi')} />
        )}
      </td>
      <td>{clientName}</td>
      <td className="date">{formatLocalDate(invoice.issuedAt)}</td>
      <td className="date">{formatLocalDate(invoice.dueAt)}</td>
      <td className="num mono">
        {formatMoney(currency, Number(invoice.total))}
        {hasMoneyIn(invoice) && invoice.status !== 'draft' && (
          <>
            <br />
            <small>bal {formatMoney(currency, invoiceBalance(invoice))}</small>
          </>
        )}
      </td>
      <td>
        <span className={chip.className}>{chip.text}</span>
      </td>
      {/* The buttons may wrap onto a second line so the client's name keeps its words whole. */}
      <td className="num">
        {invoice.status === 'draft' && (
          <button type="button" className="btn" onClick={() => actions.markSent(id)}>
            Mark sent
          </button>
        )}
        {isCollectable(invoice) && (
          <>
            <button type="button" className="btn" onClick={() => actions.recordPayment(id)}>
              Record payment
            </button>{' '}
            <button type="button" className="btn" title="Apply 50% credit note" onClick={() => actions.halfCredit(id)}>
              ½ Credit
            </button>
          </>
        )}
        {invoice.status !== 'void' && (
          <>
            {' '}
            <button type="button" className="linkbtn" title="Export PDF" onClick={() => actions.exportPdf(id)}>
              ↧ PDF
            </button>{' '}
            <button
              type="button"
              className="linkbtn"
              title="Void invoice — releases its entries back to unbilled"
              onClick={() => actions.void(id)}
            >
              void
            </button>
          </>
        )}
      </td>
    </tr>
  );
});
