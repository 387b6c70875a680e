import { memo } from 'react';
import { toDayString } from '../model/days';
import { oneDecimal } from '../tracking/todayFigures';
import type { Hours } from '../model/types';
import type { DayFigures } from './reportFigures';

/** One bar per day of the range, its height the day's share of the busiest day. */
export const DayBars = memo(function DayBars({ perDay, maxDay, dayCount }: { perDay: readonly DayFigures[]; maxDay: Hours; dayCount: number }) {
  const width = Math.max(4, Math.floor(560 / dayCount));
  return (
    <div
      role="group"
      aria-label="Hours per day"
      className="day-bars"
      style={{ display: 'flex', alignItems: 'flex-end', gap: 2, height: 60, margin: '6px 0 14px' }}
    >
      {perDay.map((day) => {
        const label = `${toDayString(day.start)} — ${oneDecimal(day.h)}h`;
        return (
          <div
            key={day.start}
            role="img"
            aria-label={label}
            title={label}
            style={{
              width,
              flex: 'none',
              height: `${Math.max(2, (day.h / maxDay) * 100)}%`,
              background: day.h > 0 ? 'var(--signal)' : 'var(--paper-deep)',
              borderRadius: '2px 2px 0 0',
            }}
          />
        );
      })}
    </div>
  );
});
