// The borderless fields of the catalogue tables. Each keeps its own text from the row's first
// drawing and writes when the field is left.
import { useState, type CSSProperties } from 'react';
import { readAmountField, type NumberFieldRule } from '../model/textFields';
import { showToast } from '../model/toast';

interface LeaveFieldProps {
  initial: string;
  onLeave: (text: string) => void;
  width: number;
  placeholder?: string;
  title?: string;
  label: string;
  className?: string;
}

export function LeaveField({ initial, onLeave, width, placeholder, title, label, className = 'ghost-input num mono' }: LeaveFieldProps) {
  const [text, setText] = useState(initial);
  const style: CSSProperties = { width };
  return (
    <input
      className={className}
      style={style}
      value={text}
      placeholder={placeholder}
      title={title}
      aria-label={label}
      onChange={(event) => setText(event.target.value)}
      onBlur={() => onLeave(text)}
    />
  );
}

/** The text a numeric field starts with: empty when the value is absent. */
export function numberText(value: number | undefined): string {
  return value === undefined ? '' : String(value);
}

interface AmountFieldProps {
  /** The stored value; refused text is put back to it. */
  value: number | undefined;
  rule: NumberFieldRule;
  /** Called on every leave with the value read (undefined: an optional field left empty). */
  onValue: (value: number | undefined) => void;
  width: number;
  label: string;
  placeholder?: string;
  title?: string;
}

/**
 * A borderless field for an amount or hours that cannot be negative. On leaving it the text is
 * read; refused text goes back to the stored value and the reason shows as a toast.
 */
export function AmountField({ value, rule, onValue, width, label, placeholder, title }: AmountFieldProps) {
  const [text, setText] = useState(numberText(value));
  return (
    <input
      className="ghost-input num mono"
      style={{ width }}
      value={text}
      inputMode="decimal"
      placeholder={placeholder}
      title={title}
      aria-label={label}
      onChange={(event) => setText(event.target.value)}
      onBlur={() => {
        const read = readAmountField(text, rule);
        if ('error' in read) {
          showToast(read.error);
          setText(numberText(value));
          return;
        }
        setText(numberText(read.value));
        onValue(read.value);
      }}
    />
  );
}

const rateRule: NumberFieldRule = { name: 'Rate', optional: false };
const costRateRule: NumberFieldRule = { name: 'Cost rate', optional: true };

/** The inline hourly-rate field. */
export function RateInput({ rate, onRate, label }: { rate: number; onRate: (rate: number) => void; label: string }) {
  return <AmountField value={rate} rule={rateRule} onValue={(value) => onRate(value ?? rate)} width={80} label={label} />;
}

/** The inline internal cost-rate field. */
export function CostRateInput({
  costRate,
  currency,
  onCostRate,
  label,
}: {
  costRate: number | undefined;
  currency: string;
  onCostRate: (costRate: number | undefined) => void;
  label: string;
}) {
  return (
    <AmountField
      value={costRate}
      rule={costRateRule}
      onValue={onCostRate}
      width={70}
      placeholder="internal"
      title={`Internal hourly cost (${currency}/hr, stays local — never billed)`}
      label={label}
    />
  );
}
