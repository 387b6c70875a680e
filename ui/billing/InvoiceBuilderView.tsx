import { useMemo, useState } from 'react';
import { formatMoney } from '../model/money';
import type { mutateDataSet } from '../model/store';
import { numberOrZero } from '../model/textFields';
import { showToast } from '../model/toast';
import type { DataSet, Invoice, RecordId } from '../model/types';
import { BuilderActions, BuilderLines, TaxPercentInput } from './BuilderParts';
import { builderPreview, builderTotals, createDraftInvoice } from './builderPreview';

export interface InvoiceBuilderViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  selected: ReadonlySet<RecordId>;
  setSelected: (selected: ReadonlySet<RecordId>) => void;
  go: (view: string) => void;
}

/** One draft invoice for one client from the entries picked in the entries view. */
export function InvoiceBuilderView({ db, mutate, selected, setSelected, go }: InvoiceBuilderViewProps) {
  const { settings } = db;
  const [taxText, setTaxText] = useState(() => String(settings.taxRate ?? 18));
  const [omitStripe, setOmitStripe] = useState(false);
  const [omitUpi, setOmitUpi] = useState(false);
  // The lines follow the data set and the selection; an option only changes the totals.
  const preview = useMemo(() => builderPreview(db, selected), [db, selected]);
  const taxPercent = numberOrZero(taxText);
  const totals = useMemo(() => builderTotals(db, preview.lines, taxPercent), [db, preview.lines, taxPercent]);
  const money = (amount: number) => formatMoney(preview.currency, amount);
  const { lines } = preview;

  const createInvoiceFromSelection = () => {
    let created: Invoice | null = null;
    mutate((draft) => {
      created = createDraftInvoice(draft, preview, { taxPercent, omitStripe, omitUpi });
    });
    const invoice = created as Invoice | null;
    if (!invoice) return;
    setSelected(new Set());
    showToast(`Draft ${invoice.number} created (${money(invoice.total)}). Find it under Invoices.`);
    go('invoices');
  };

  let body;
  if (preview.clientIds.length > 1) {
    body = (
      <div className="empty card">
        The selection spans {preview.clientIds.length} clients. One invoice can only bill one client.
        <br />
        <br />
        <button type="button" className="btn" onClick={() => setSelected(new Set())}>
          Clear selection
        </button>
      </div>
    );
  } else if (lines.length === 0) {
    body = (
      <div className="empty card">
        Pick billable entries in Entries first.
        <br />
        <br />
        <button type="button" className="btn primary" onClick={() => go('entries')}>
          Go to Entries →
        </button>
      </div>
    );
  } else {
    const hasStripe = !!settings.stripeLink;
    const hasUpi = !!settings.upiLink;
    body = (
      <>
        <BuilderLines quantityHeading="Hours">
          {lines.map((line, i) => (
            <tr key={i}>
              <td>{line.description}</td>
              <td className="num mono">{line.hours}</td>
              <td className="num mono">{money(Number(line.rate))}</td>
              <td className="num mono">{money(Number(line.amount))}</td>
            </tr>
          ))}
        </BuilderLines>
        <div className="totalsbox mono">
          <div>
            <span>Subtotal</span>
            <span>{money(totals.subtotal)}</span>
          </div>
          <div>{Number(settings.roundMinutes) ? `Rounded to ${settings.roundMinutes}min` : ''}</div>
          <div>
            <span>
              {totals.taxLabel} <TaxPercentInput value={taxText} onChange={setTaxText} />%
            </span>
            <span>{money(totals.total - totals.subtotal)}</span>
          </div>
          <div className="grand">
            <span>Total due</span>
            <span>{money(totals.total)}</span>
          </div>
        </div>
        {(hasStripe || hasUpi) && (
          <div className="builder-options" style={{ textAlign: 'right', marginTop: 12 }}>
            {hasStripe && (
              <label>
                <input type="checkbox" checked={omitStripe} onChange={(e) => setOmitStripe(e.target.checked)} />{' '}
                {'Omit Stripe link on this invoice'}
              </label>
            )}{' '}
            {hasUpi && (
              <label>
                <input type="checkbox" checked={omitUpi} onChange={(e) => setOmitUpi(e.target.checked)} />{' '}
                {'Omit UPI link on this invoice'}
              </label>
            )}
          </div>
        )}
        <BuilderActions>
          <button type="button" className="btn" onClick={() => go('entries')}>
            Back to selection
          </button>
          <button type="button" className="btn primary" onClick={createInvoiceFromSelection}>
            Create draft invoice
          </button>
        </BuilderActions>
      </>
    );
  }

  return (
    <div>
      <div className="headrow">
        <div>
          <h1>New invoice</h1>
          <div className="sub">
            {lines.length} {lines.length === 1 ? 'line' : 'lines'} from {preview.entries.length} selected entries
          </div>
        </div>
      </div>
      {body}
    </div>
  );
}
