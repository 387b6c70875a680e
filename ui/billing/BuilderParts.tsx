// What the invoice and estimate builders share: the table of the document's lines, the tax
// percent box beside its label and the row of actions under the totals.
import type { ReactNode } from 'react';

export interface BuilderLinesProps {
  /** "Hours" on an invoice, "Qty" on an estimate. */
  quantityHeading: string;
  /** Whether each row ends in a remove button, which gets an empty heading. */
  removable?: boolean;
  /** The rows: description, quantity, rate, amount (and the remove button). */
  children: ReactNode;
}

export function BuilderLines({ quantityHeading, removable = false, children }: BuilderLinesProps) {
  return (
    <table className="grid builder-lines">
      <thead>
        <tr>
          <th>Description</th>
          <th className="num">{quantityHeading}</th>
          <th className="num">Rate</th>
          <th className="num">Amount</th>
          {removable && <th />}
        </tr>
      </thead>
      <tbody>{children}</tbody>
    </table>
  );
}

/** The tax percent as typed; the builder reads it as a number. */
export function TaxPercentInput({ value, onChange }: { value: string; onChange: (text: string) => void }) {
  return <input className="taxin" type="number" aria-label="Tax percent" value={value} onChange={(e) => onChange(e.target.value)} />;
}

/** The buttons (and the total beside them) at the foot of a builder, to the right. */
export function BuilderActions({ children }: { children: ReactNode }) {
  return <div className="builder-actions">{children}</div>;
}
