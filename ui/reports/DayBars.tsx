import { memo, useId, type CSSProperties } from 'react';
import { toDayString } from '../model/days';
import { oneDecimal } from '../tracking/todayFigures';
import type { Hours } from '../model/types';
import type { DayFigures } from './reportFigures';

const dayLabel = (day: DayFigures) => `${toDayString(day.start)} — ${oneDecimal(day.h)}h`;

/**
 * One bar per day of the range, its height the day's share of the busiest day, its title the
 * day and its hours. A range of years draws hundreds of bars, so each carries only its height
 * and title: the shared look comes from the stylesheet (the width as a variable on the row),
 * and screen readers get the worked days as one description of the chart.
 */
export const DayBars = memo(function DayBars({ perDay, maxDay, dayCount }: { perDay: readonly DayFigures[]; maxDay: Hours; dayCount: number }) {
  const descriptionId = useId();
  const width = `${Math.max(4, Math.floor(560 / dayCount))}px`;
  const worked = perDay.filter((day) => day.h > 0);
  return (
    <>
      <div
        role="img"
        aria-label="Hours per day"
        aria-describedby={descriptionId}
        className="day-bars"
        style={{ '--bar-width': width } as CSSProperties}
      >
        {perDay.map((day) => (
          <div
            key={day.start}
            title={dayLabel(day)}
            className={day.h > 0 ? 'day-bar worked' : 'day-bar'}
            style={{ height: `${Math.max(2, (day.h / maxDay) * 100)}%` }}
          />
        ))}
      </div>
      <p id={descriptionId} hidden>
        {worked.length > 0 ? worked.map(dayLabel).join(', ') : 'No hours in range.'}
      </p>
    </>
  );
});
