// The borderless fields of the catalogue tables. Each keeps its own text from the row's first
// drawing and writes when the field is left.
import { useState, type CSSProperties } from 'react';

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

/** The inline hourly-rate field. */
export function RateInput({ rate, onLeave, label }: { rate: number; onLeave: (text: string) => void; label: string }) {
  return <LeaveField initial={numberText(rate)} onLeave={onLeave} width={80} label={label} />;
}

/** The inline internal cost-rate field. */
export function CostRateInput({
  costRate,
  currency,
  onLeave,
  label,
}: {
  costRate: number | undefined;
  currency: string;
  onLeave: (text: string) => void;
  label: string;
}) {
  return (
    <LeaveField
      initial={numberText(costRate)}
      onLeave={onLeave}
      width={70}
      placeholder="internal"
      title={`Internal hourly cost (${currency}/hr, stays local — never billed)`}
      label={label}
    />
  );
}
